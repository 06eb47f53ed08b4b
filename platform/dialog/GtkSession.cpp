#include "platform/dialog/GtkSession.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "platform/process/QuitSignal.h"

namespace plat {
namespace {

std::vector<GtkQuitTarget*>& QuitTargets() {
  static auto* targets = new std::vector<GtkQuitTarget*>();
  return *targets;
}

void QuitInnermost() {
  if (QuitSignalled() && !QuitTargets().empty()) QuitTargets().back()->Quit();
}

gboolean OnQuitSignal(gint, GIOCondition, gpointer) {
  DrainQuitSignalFd();
  QuitInnermost();
  return G_SOURCE_CONTINUE;
}

// Later, from the loop of the window that is then innermost.
void PassOnQuit() {
  if (QuitSignalled())
    g_idle_add(
        [](gpointer) -> gboolean {
          QuitInnermost();
          return G_SOURCE_REMOVE;
        },
        nullptr);
}

}  // namespace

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
      if (QuitSignalFd() >= 0) g_unix_fd_add(QuitSignalFd(), G_IO_IN, OnQuitSignal, nullptr);
    }
  }
  return state == 1;
}

void GtkDrain() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void PushQuitTarget(GtkQuitTarget* target) {
  QuitTargets().push_back(target);
  PassOnQuit();
}

void PopQuitTarget(GtkQuitTarget* target) {
  auto& targets = QuitTargets();
  targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
  PassOnQuit();
}

}  // namespace plat
