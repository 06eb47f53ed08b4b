#pragma once
// The main window and its message queue, shaped after the Win32 calls: a window class with its
// procedure, a window created hidden, PeekMessage translating the native events into window
// messages one at a time, and DispatchMessage handing them to the procedure.
//
// Translated events: the close box -> WM_CLOSE; the application quit request -> WM_QUIT;
// Escape pressed -> WM_KEYDOWN with VK_ESCAPE; the pointer moving over the window or entering it
// -> WM_SETCURSOR; every other event -> WM_NULL.
#include <cstdint>

#include "platform/window/Wnd.h"

namespace plat {

using WNDPROC = LRESULT (*)(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
using HBRUSH = const void*;
using HCURSOR = const void*;

struct WNDCLASSEX {
  uint32_t cbSize;
  uint32_t style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  const void* hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
  const void* hIconSm;
};

struct MSG {
  HWND hwnd;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
};

struct RECT {
  int32_t left, top, right, bottom;
};

// Window styles.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
constexpr uint32_t PM_REMOVE = 1;
constexpr int BLACK_BRUSH = 4;

// GetLastError codes.
constexpr uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;

// Whether a window can be shown: a video driver chosen through SDL_VIDEODRIVER (the headless
// runs), or an X or Wayland display that answers.
bool DisplayReachable();
// What a program that finds none says, on standard error and in its log.
constexpr const char* NO_DISPLAY_MESSAGE = "no display could be opened (no X or Wayland display is reachable)";

HBRUSH GetStockObject(int object);
// Registers a class by name; returns a non-zero atom, or 0 (cbSize wrong, no name, registered).
uint16_t RegisterClassEx(const WNDCLASSEX* windowClass);
// The window manager draws the frame outside the client area: the rectangle stays as it is.
bool AdjustWindowRect(RECT* rect, uint32_t style, bool menu);
// Creates a hidden window of a registered class; WS_POPUP gives a borderless window, otherwise a
// fixed-size window with a title bar. Returns null when it cannot be created.
HWND CreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y,
                    int width, int height, HWND parent, const void* menu, HINSTANCE instance, const void* param);
bool UpdateWindow(HWND window);
// Sends WM_DESTROY to the procedure, hides the window and ends it. False (with GetLastError) when
// the window does not exist.
bool DestroyWindow(HWND window);
// True while the window exists.
bool IsWindowEnabled(HWND window);
uint32_t GetLastError();

// WM_CLOSE destroys the window; everything else is left alone.
LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the exit code.
void PostQuitMessage(int exitCode);
// Queues a message; posted messages come before the native events.
bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Takes at most one message, posted ones first (remove must be PM_REMOVE: every message is
// taken); false when none waits. The filters are not used: the program has one window.
bool PeekMessage(MSG* msg, HWND filter, uint32_t first, uint32_t last, uint32_t remove);
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Null hides the pointer while it is over the program's windows; any other value shows it.
HCURSOR SetCursor(HCURSOR cursor);

}  // namespace plat
