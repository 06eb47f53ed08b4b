#pragma once
// Inside the platform layer only: the one GTK session of the process, shared by dialogs and
// message boxes. GTK is used by one thread at a time: hold GtkLock() around every use.
#include <mutex>

namespace plat {

std::recursive_mutex& GtkLock();
// Starts GTK on first use; false when there is no display. Call with GtkLock() held.
bool GtkReady();
// True once GtkReady has started GTK.
bool GtkStarted();
// Handles every pending GTK event (after a window has been destroyed). Call with GtkLock() held.
void GtkDrain();

// A modal window that a quit signal ends. The open ones form a stack: the signal ends the
// innermost, and while it is pending each one that opens or closes passes it on to the innermost
// then open. Push and pop with GtkLock() held.
class GtkQuitTarget {
 public:
  virtual ~GtkQuitTarget() = default;
  virtual void Quit() = 0;
};
void PushQuitTarget(GtkQuitTarget* target);
void PopQuitTarget(GtkQuitTarget* target);

}  // namespace plat
