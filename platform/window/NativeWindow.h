#pragma once
// Inside the platform layer only: the SDL window behind a main-window handle, for the graphics
// device's OpenGL context. The window is made OpenGL-capable (double buffered, 8-bit RGB, 24-bit
// depth, 8-bit stencil). DestroyWindow hides it and drops the window's own reference; the native
// window lives on until the last holder (the device, which must delete its context first) lets go.
#include <memory>

#include "platform/window/Wnd.h"

struct SDL_Window;

namespace plat {

class NativeWindow {
 public:
  explicit NativeWindow(SDL_Window* window) : sdl(window) {}
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  SDL_Window* const sdl;
};

// The native window of a main window (also after DestroyWindow, while it is held); null for any
// other handle.
std::shared_ptr<NativeWindow> GetNativeWindow(HWND window);

}  // namespace plat
