#pragma once
// A shown main window that has the keyboard focus under X, for tests that send real key and
// button events to it with xdotool (XTEST events go to the focused window).
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/clock/Clock.h"
#include "platform/window/Window.h"
#include "tests/support/Wait.h"

namespace q7test {

inline plat::LRESULT InputTestWindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam,
                                         plat::LPARAM lParam) {
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// Dispatches every message that waits.
inline void PumpMessages() {
  plat::MSG msg;
  while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) plat::DispatchMessage(&msg);
}

// Pumps messages until the condition holds, within a generous bound.
inline bool PumpUntil(const std::function<bool()>& condition) {
  return q7test::WaitUntil([&] {
    PumpMessages();
    return condition();
  });
}

// Runs xdotool with the arguments; true when it succeeded.
inline bool Xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

// A shown 640 x 480 main window with a title of its own. Send focuses it again right before the
// events it sends, so that another window taking the focus in between does not get them.
struct FocusedWindow {
  plat::HWND hwnd = nullptr;
  std::string title;

  // xdotool commands (keydown, keyup, mousemove, mousedown, ...) run with the window focused.
  bool Send(const std::string& commands) const {
    return Xdotool("search --sync --onlyvisible --name '^" + title + "$' windowfocus --sync " + commands);
  }
};

// Creates and shows the window and gives it the X focus; hwnd is null when it cannot be created.
inline FocusedWindow CreateFocusedWindow(const std::string& title) {
  static bool registered = false;
  if (!registered) {
    plat::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = InputTestWindowProc;
    windowClass.lpszClassName = "q7inputtest";
    registered = plat::RegisterClassEx(&windowClass) != 0;
  }
  FocusedWindow window;
  window.title = title;
  window.hwnd = plat::CreateWindowEx(0, "q7inputtest", title.c_str(), plat::WS_POPUP, 0, 0, 640, 480, nullptr,
                                     nullptr, nullptr, nullptr);
  if (!window.hwnd) return window;
  plat::ShowWindow(window.hwnd, plat::SW_SHOW);
  PumpMessages();
  window.Send("");
  PumpMessages();
  return window;
}

}  // namespace q7test
