#include "platform/dialog/GtkSession.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/dialog/DialogFont.h"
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

std::atomic<int> gtkState{0};  // 0 not tried, 1 running, -1 failed

// The dialogs' font, and controls trimmed to about the size of their Windows counterparts, so
// that texts laid out in dialog units fit: radio and check marks of 13 pixels 3 pixels before
// their text, edits without inner margins, low buttons.
const std::string& DialogCss() {
  static const std::string css = std::string(".q7dialog { ") + DIALOG_FONT_CSS + " }\n" +
                                 ".q7dialog radiobutton, .q7dialog checkbutton { padding: 0; }\n"
                                 ".q7dialog radiobutton label, .q7dialog checkbutton label { padding: 0; margin: 0; }\n"
                                 ".q7dialog radio, .q7dialog check { min-width: 11px; min-height: 11px; margin: 0 3px 0 0; "
                                 "padding: 0; }\n"
                                 ".q7dialog entry { min-height: 0; padding: 0; }\n"
                                 ".q7dialog button { min-height: 0; padding: 0 4px; }\n";
  return css;
}

}  // namespace

std::recursive_mutex& GtkLock() {
  static std::recursive_mutex lock;
  return lock;
}

bool GtkStarted() { return gtkState == 1; }

bool GtkReady() {
  if (gtkState == 0) {
    gtkState = gtk_init_check(nullptr, nullptr) ? 1 : -1;
    if (gtkState == 1) {
      GtkCssProvider* css = gtk_css_provider_new();
      gtk_css_provider_load_from_data(css, DialogCss().c_str(), -1, nullptr);
      gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      g_object_unref(css);
      if (QuitSignalFd() >= 0) g_unix_fd_add(QuitSignalFd(), G_IO_IN, OnQuitSignal, nullptr);
    }
  }
  return gtkState == 1;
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
