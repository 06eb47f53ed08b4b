/*
 * Runs the main window and its message loop on top of SDL. RegisterClassEx stores a procedure by
 * class name, and CreateWindowEx pairs it with a new SDL window in a MainWnd, whose address is the
 * handle. PeekMessage yields posted messages first and then translated SDL events, and
 * DispatchMessage passes them to the procedure. MainWnd objects stay in Windows() after
 * DestroyWindow, which only marks them destroyed and drops their hold on the native window. The
 * lists have no lock and rely on being used from one thread.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/WndBase.h"

namespace plat {
namespace {

// Only its address matters, as a non-null brush handle.
const char blackBrush = 0;

class MainWnd final : public Wnd {
 public:
  MainWnd(WNDPROC proc, std::shared_ptr<NativeWindow> native) : proc(proc), native(std::move(native)) {}

  bool Alive() const override { return !destroyed; }
  bool Show(bool visible) override {
    bool was = shown;
    shown = visible;
    if (visible)
      SDL_ShowWindow(native->sdl);
    else
      SDL_HideWindow(native->sdl);
    return was;
  }
  LRESULT Send(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    // A class without a procedure gets the default handling, so closing its window still destroys
    // it.
    return proc ? proc(this, message, wParam, lParam) : DefWindowProc(this, message, wParam, lParam);
  }

  const WNDPROC proc;
  std::shared_ptr<NativeWindow> native;  // kept after destruction for GetNativeWindow's holders
  // Does not keep the native window alive. It still finds it after DestroyWindow has reset native,
  // and gives null once the last holder has let go.
  std::weak_ptr<NativeWindow> weakNative;
  bool destroyed = false;
  bool shown = false;
};

// The windows and the queue belong to the main thread, as the native events do.
std::map<std::string, WNDCLASSEX>& Classes() {
  // Allocated once and never freed, so it stays usable while static objects are destroyed at exit.
  // The two lists below do the same.
  static auto* classes = new std::map<std::string, WNDCLASSEX>();
  return *classes;
}
std::vector<std::unique_ptr<MainWnd>>& Windows() {
  static auto* windows = new std::vector<std::unique_ptr<MainWnd>>();
  return *windows;
}
std::deque<MSG>& Posted() {
  static auto* posted = new std::deque<MSG>();
  return *posted;
}
// Set when DestroyWindow fails; a later success does not clear it.
uint32_t lastError = 0;

MainWnd* AsMain(HWND window) {
  // The handle is looked up before dynamic_cast, which would read the object behind a stale
  // pointer.
  if (!IsKnownWnd(window)) return nullptr;
  return dynamic_cast<MainWnd*>(window);
}

MainWnd* BySdlId(uint32_t id) {
  for (auto& w : Windows()) {
    // Goes through the weak pointer, so a window that is destroyed but still held elsewhere is
    // also found.
    auto native = w->weakNative.lock();
    if (native && SDL_GetWindowID(native->sdl) == id) return w.get();
  }
  return nullptr;
}

MSG Translate(const SDL_Event& e) {
  // Starts as WM_NULL, which is what stays for events without a translation.
  MSG msg{nullptr, WM_NULL, 0, 0};
  switch (e.type) {
    case SDL_QUIT:
      msg.message = WM_QUIT;
      break;
    case SDL_WINDOWEVENT:
      msg.hwnd = BySdlId(e.window.windowID);
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        msg.message = WM_CLOSE;
      else if (e.window.event == SDL_WINDOWEVENT_ENTER)
        msg.message = WM_SETCURSOR;
      break;
    case SDL_MOUSEMOTION:
      msg.hwnd = BySdlId(e.motion.windowID);
      msg.message = WM_SETCURSOR;
      break;
    case SDL_KEYDOWN:
      msg.hwnd = BySdlId(e.key.windowID);
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_ESCAPE;
      }
      break;
    default:
      break;
  }
  // As in Win32, wParam of WM_SETCURSOR names the window under the pointer.
  if (msg.message == WM_SETCURSOR && msg.hwnd) msg.wParam = reinterpret_cast<WPARAM>(msg.hwnd);
  return msg;
}

}  // namespace

NativeWindow::~NativeWindow() { SDL_DestroyWindow(sdl); }

std::shared_ptr<NativeWindow> GetNativeWindow(HWND window) {
  MainWnd* w = AsMain(window);
  return w ? w->weakNative.lock() : nullptr;
}

HBRUSH GetStockObject(int object) { return object == BLACK_BRUSH ? &blackBrush : nullptr; }

uint16_t RegisterClassEx(const WNDCLASSEX* windowClass) {
  if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEX) || !windowClass->lpszClassName) return 0;
  // emplace leaves an existing entry alone, so registering a name twice returns 0 and keeps the
  // first class. The first class registered gets 0xC001.
  auto [it, added] = Classes().emplace(windowClass->lpszClassName, *windowClass);
  if (!added) return 0;
  return static_cast<uint16_t>(0xC000 + Classes().size());
}

bool DisplayReachable() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  // A driver chosen by the user is accepted without being tried.
  if (chosen && *chosen) return true;
  const auto opens = [](const char* driver) {
    // Starting and stopping video shuts down any video already running, so call this before a
    // window is created.
    if (SDL_VideoInit(driver) != 0) return false;
    SDL_VideoQuit();
    return true;
  };
  if (opens("x11")) return true;
  // Without either variable the Wayland client library only complains about the environment.
  return (std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR")) && opens("wayland");
}

bool AdjustWindowRect(RECT* rect, uint32_t, bool) { return rect != nullptr; }

HWND CreateWindowEx(uint32_t, const char* className, const char* title, uint32_t style, int x, int y, int width,
                    int height, HWND, const void*, HINSTANCE, const void*) {
  auto cls = className ? Classes().find(className) : Classes().end();
  if (cls == Classes().end()) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_Log("SDL video: %s", SDL_GetError());
    return nullptr;
  }
  // SDL reads these attributes when it creates an OpenGL window, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
  if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
  int px = x == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : x;
  // Tests x on purpose: as in Win32, CW_USEDEFAULT in x makes y ignored.
  int py = x == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : y;
  std::string utf8 = Cp932ToUtf8(title ? title : "");
  SDL_Window* sdl = SDL_CreateWindow(utf8.c_str(), px, py, width, height, flags);
  if (!sdl) {
    SDL_Log("SDL window: %s", SDL_GetError());
    return nullptr;
  }
  // Typed text is not used, only key presses, so SDL need not send text events.
  SDL_StopTextInput();
  auto native = std::make_shared<NativeWindow>(sdl);
  auto w = std::make_unique<MainWnd>(cls->second.lpfnWndProc, native);
  w->weakNative = native;
  Windows().push_back(std::move(w));
  // The vector holds pointers, so the handle stays valid when the vector grows.
  return Windows().back().get();
}

bool UpdateWindow(HWND window) { return IsWindow(window); }

bool DestroyWindow(HWND window) {
  MainWnd* w = AsMain(window);
  if (!w || w->destroyed) {
    lastError = ERROR_INVALID_WINDOW_HANDLE;
    return false;
  }
  // Sent while the window is still alive and its native window still held, so the procedure can
  // use both.
  w->Send(WM_DESTROY, 0, 0);
  SDL_HideWindow(w->native->sdl);
  w->destroyed = true;
  // Drops only this window's share; the SDL window closes when the last shared_ptr goes.
  w->native.reset();
  return true;
}

bool IsWindowEnabled(HWND window) { return IsWindow(window); }

uint32_t GetLastError() { return lastError; }

LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

void PostQuitMessage(int exitCode) {
  Posted().push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  Posted().push_back(MSG{window, message, wParam, lParam});
  return true;
}

bool PeekMessage(MSG* msg, HWND, uint32_t, uint32_t, uint32_t) {
  if (!Posted().empty()) {
    *msg = Posted().front();
    Posted().pop_front();
    return true;
  }
  // Before the first window starts video there are no native events to poll.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  SDL_Event e;
  // Each event taken counts as a message, even one that became WM_NULL, so true does not mean
  // there is something to handle.
  if (!SDL_PollEvent(&e)) return false;
  *msg = Translate(e);
  return true;
}

bool TranslateMessage(const MSG* msg) { return msg != nullptr; }

LRESULT DispatchMessage(const MSG* msg) {
  // A posted message can outlive its window, so the handle is checked again before the procedure
  // is called.
  if (!msg || !IsWindow(msg->hwnd)) return 0;
  return msg->hwnd->Send(msg->message, msg->wParam, msg->lParam);
}

HCURSOR SetCursor(HCURSOR cursor) {
  // Does nothing until video has started. The previous cursor is not reported: the result is null
  // in every case.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
  return nullptr;
}

}  // namespace plat
