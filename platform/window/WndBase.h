#pragma once
// Inside the platform layer only: the object behind a window handle.
#include "platform/window/Wnd.h"

namespace plat {

class Wnd {
 public:
  Wnd();
  virtual ~Wnd();
  Wnd(const Wnd&) = delete;
  Wnd& operator=(const Wnd&) = delete;

  virtual bool Alive() const = 0;
  // Shows or hides; returns the previous visibility.
  virtual bool Show(bool visible) = 0;
  virtual LRESULT Send(uint32_t message, WPARAM wParam, LPARAM lParam) = 0;
  // The GtkWindow that message boxes owned by this window stay above, or nullptr.
  virtual void* GtkParent() const { return nullptr; }
  // The X11 window that message boxes owned by this window stay above when it is no GtkWindow, or 0.
  virtual unsigned long X11Parent() const { return 0; }
};

// True when the handle names a Wnd object that has not been freed.
bool IsKnownWnd(const Wnd* window);

}  // namespace plat
