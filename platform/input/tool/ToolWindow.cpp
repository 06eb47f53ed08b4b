/*
 * Follows a GTK dialog's key and focus events to keep a key table that devices can read at any
 * moment. TrackToolWindow turns a window handle into a tracker, reusing a live one so that devices
 * on the same dialog see the same keys. The devices own the tracker; the map holds only weak
 * references.
 */
#include "platform/input/tool/ToolWindow.h"

#include <gtk/gtk.h>

#include <cstring>
#include <iterator>
#include <map>

#include "platform/input/Dik.h"
#include "platform/window/WndBase.h"

namespace plat::tool {
namespace {

class GtkToolWindow final : public ToolWindow {
 public:
  explicit GtkToolWindow(GtkWindow* window) : window_(window) {
    // GObject sets window_ to null when the dialog goes away, which IsActive and the destructor
    // test for.
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window_, "key-release-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  }

  ~GtkToolWindow() override {
    if (window_ == nullptr) return;
    // The handlers carry a raw this, so they must not outlive the tracker on a living window.
    g_signal_handlers_disconnect_by_data(window_, this);
    g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }

  GtkWindow* Window() const { return window_; }
  bool IsActive() const override { return window_ != nullptr && gtk_window_is_active(window_); }
  const uint8_t* Keys() const override { return keys_; }

 private:
  // Keys reach the dialog as well: the handler only records them.
  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    // X11 keycodes are the evdev codes plus 8: keycode 38 gives 30, KEY_A. A result of 0 is
    // treated as no key.
    const uint8_t dik = DikFromEvdev(static_cast<int>(event->hardware_keycode) - 8);
    if (dik != 0) {
      static_cast<GtkToolWindow*>(self)->keys_[dik] = event->type == GDK_KEY_PRESS ? KEY_STATE_DOWN : 0;
    }
    return FALSE;
  }

  // A key released while the dialog is not focused sends no release event.
  static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
    std::memset(static_cast<GtkToolWindow*>(self)->keys_, 0, sizeof keys_);
    return FALSE;
  }

  GtkWindow* window_;
  uint8_t keys_[256] = {};
};

std::map<GtkWindow*, std::weak_ptr<GtkToolWindow>>& Trackers() {
  static std::map<GtkWindow*, std::weak_ptr<GtkToolWindow>> trackers;
  return trackers;
}

}  // namespace

std::shared_ptr<ToolWindow> TrackToolWindow(CoopWindow window) {
  Wnd* wnd = static_cast<Wnd*>(window);
  if (!IsWindow(wnd)) return nullptr;
  void* native = wnd->GtkParent();
  if (native == nullptr || !GTK_IS_WINDOW(native)) return nullptr;
  GtkWindow* gtkWindow = GTK_WINDOW(native);
  auto& trackers = Trackers();
  for (auto it = trackers.begin(); it != trackers.end();) {
    it = it->second.expired() ? trackers.erase(it) : std::next(it);
  }
  std::shared_ptr<GtkToolWindow> existing = trackers[gtkWindow].lock();
  // A new dialog can get the address of a destroyed one. The old tracker's Window() is then null,
  // so it does not match and a fresh tracker replaces it in the map.
  if (existing && existing->Window() == gtkWindow) return existing;
  auto tracker = std::make_shared<GtkToolWindow>(gtkWindow);
  trackers[gtkWindow] = tracker;
  return tracker;
}

}  // namespace plat::tool
