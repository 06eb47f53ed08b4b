#pragma once
// Window handles and the message calls shared by the main window, dialogs and their controls.
#include <cstdint>

namespace plat {

class Wnd;
// A window: the main window, a dialog or one of its controls. Null means none.
using HWND = Wnd*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
// The program instance; nothing depends on its value.
using HINSTANCE = void*;

// Window messages.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_NOTIFY = 0x004E;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_TIMER = 0x0113;

// Virtual keys.
constexpr WPARAM VK_ESCAPE = 0x1B;

// Command ids: the OK button of a message box; Enter and Escape in a dialog.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

constexpr uint16_t LOWORD(WPARAM w) { return static_cast<uint16_t>(w & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(uint16_t lo, uint16_t hi) {
  return static_cast<WPARAM>(lo) | (static_cast<WPARAM>(hi) << 16);
}

// True while the handle names a window that exists (not destroyed).
bool IsWindow(HWND window);
// Shows or hides a window or a dialog control; true when it was visible before.
bool ShowWindow(HWND window, int command);
// Sends a message to a window or control and returns its result (0 for a message it does not know).
LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

}  // namespace plat
