#pragma once
// Inside the platform layer only: the SDL window behind a main-window handle, for the graphics
// device's OpenGL context. The window is made OpenGL-capable (double buffered, 8-bit RGB, 24-bit
// depth, 8-bit stencil). DestroyWindow hides it and drops the window's own reference; the native
// window lives on until the last holder (the device, which must delete its context first) lets go.
#include <atomic>
#include <memory>

#include "platform/window/Wnd.h"

struct SDL_Window;

namespace plat {

class NativeWindow {
 public:
  explicit NativeWindow(SDL_Window* window);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // Full screen or back to a window. Without a window manager nobody answers the full-screen
  // request, so the window is made to cover its display itself.
  void SetFullScreen(bool fullScreen);
  // Reads the size the window really has in pixels. Called after every mode change and size
  // change (on the thread that handles the window's events); any thread may read DrawableSize.
  void RefreshDrawableSize();
  void DrawableSize(int* width, int* height) const;
  // The X11 window id, or 0 on another video driver.
  unsigned long X11Window() const;

  SDL_Window* const sdl;

 private:
  std::atomic<int> width_{0}, height_{0};
};

// The native window of a main window (also after DestroyWindow, while it is held); null for any
// other handle.
std::shared_ptr<NativeWindow> GetNativeWindow(HWND window);

}  // namespace plat
