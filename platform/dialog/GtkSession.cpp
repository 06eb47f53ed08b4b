#include "platform/dialog/GtkSession.h"

#include <gtk/gtk.h>

namespace plat {

std::recursive_mutex& GtkLock() {
  static std::recursive_mutex lock;
  return lock;
}

bool GtkReady() {
  static int state = 0;  // 0 not tried, 1 running, -1 failed
  if (state == 0) {
    state = gtk_init_check(nullptr, nullptr) ? 1 : -1;
    if (state == 1) {
      GtkCssProvider* css = gtk_css_provider_new();
      gtk_css_provider_load_from_data(css,
                                      ".q7dialog { font-family: \"IPAPGothic\", sans-serif; font-size: 9pt; }\n"
                                      ".q7dialog entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
                                      ".q7dialog button { min-height: 0; padding: 0 4px; }\n",
                                      -1, nullptr);
      gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      g_object_unref(css);
    }
  }
  return state == 1;
}

void GtkDrain() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace plat
