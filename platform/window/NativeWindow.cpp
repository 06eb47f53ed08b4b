#include "platform/window/NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace plat {
namespace {

// The X display and window behind an SDL window, when SDL draws through X11.
struct X11Handles {
  Display* display = nullptr;
  Window window = 0;
};

X11Handles X11Of(SDL_Window* sdl) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

// A window manager is the one client that redirects the root window's structure requests.
bool HasWindowManager(Display* display) {
  XWindowAttributes root;
  if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root)) return true;
  return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

}  // namespace

NativeWindow::NativeWindow(SDL_Window* window) : sdl(window) { RefreshDrawableSize(); }

NativeWindow::~NativeWindow() { SDL_DestroyWindow(sdl); }

void NativeWindow::SetFullScreen(bool fullScreen) {
  SDL_SetWindowFullscreen(sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  const X11Handles x = X11Of(sdl);
  SDL_Rect bounds;
  if (fullScreen && x.display && !HasWindowManager(x.display) &&
      SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &bounds) == 0) {
    XMoveResizeWindow(x.display, x.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XSync(x.display, False);
  }
  RefreshDrawableSize();
}

void NativeWindow::RefreshDrawableSize() {
  int w = 0, h = 0;
  const X11Handles x = X11Of(sdl);
  XWindowAttributes attributes;
  if (x.display && XGetWindowAttributes(x.display, x.window, &attributes)) {
    // SDL reports the size it asked for, which a server without a window manager may not have given.
    w = attributes.width;
    h = attributes.height;
  } else {
    SDL_GL_GetDrawableSize(sdl, &w, &h);
  }
  width_ = w;
  height_ = h;
}

void NativeWindow::DrawableSize(int* width, int* height) const {
  *width = width_;
  *height = height_;
}

unsigned long NativeWindow::X11Window() const { return X11Of(sdl).window; }

}  // namespace plat
