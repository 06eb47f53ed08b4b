// The main window under X: created hidden at its client size, Escape typed into it arrives as
// WM_KEYDOWN, and a close goes WM_CLOSE -> WM_DESTROY -> WM_QUIT.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/window/Window.h"
#include "tests/support/Shell.h"
#include "tests/support/Wait.h"

namespace {

using q7test::Shell;

// At file scope because the window procedure is a plain function and can carry no state; PumpUntil
// adds to the same list.
std::vector<uint32_t> seen;
bool escapeDown = false;

plat::LRESULT RecordingProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  seen.push_back(message);
  if (message == plat::WM_KEYDOWN && wParam == plat::VK_ESCAPE) escapeDown = true;
  // Without this no WM_QUIT would be queued after the close, and the last wait would run out.
  if (message == plat::WM_DESTROY) plat::PostQuitMessage(0);
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// Handles messages until the predicate holds, within a generous bound.
template <typename Pred>
bool PumpUntil(Pred done) {
  return q7test::WaitUntil(
      [&] {
        plat::MSG msg{};
        // The predicate is tested before each message is taken, so those behind the awaited one
        // stay in the queue.
        while (!done() && plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
          // WM_QUIT belongs to no window and never reaches RecordingProc, so it is recorded here.
          if (msg.message == plat::WM_QUIT) seen.push_back(plat::WM_QUIT);
          plat::DispatchMessage(&msg);
        }
        return done();
      },
      q7test::GENEROUS_WAIT_MS, 1);
}

TEST(MainWindowGuiTest, EscapeAndCloseBecomeWindowMessages) {
  plat::WNDCLASSEX cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = RecordingProc;
  cls.lpszClassName = "TEST_CLASS";
  ASSERT_NE(plat::RegisterClassEx(&cls), 0);
  EXPECT_EQ(plat::RegisterClassEx(&cls), 0);  // a class name is registered once

  plat::RECT rect{0, 0, 640, 480};
  uint32_t style = plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX;
  // Grows the rectangle by the frame and caption, so that the client area, not the whole window,
  // comes out at 640 by 480. Its left and top may turn negative, hence the differences below.
  plat::AdjustWindowRect(&rect, style, false);
  plat::HWND window = plat::CreateWindowEx(0, "TEST_CLASS", "window test", style, plat::CW_USEDEFAULT,
                                           plat::CW_USEDEFAULT, rect.right - rect.left, rect.bottom - rect.top,
                                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(plat::IsWindow(window));
  EXPECT_EQ(Shell("xdotool search --onlyvisible --name '^window test$'"), "");  // created hidden

  plat::ShowWindow(window, plat::SW_SHOW);
  // The --sync option waits until the window is visible, since showing it takes effect in the X
  // server with a delay.
  std::string id = Shell("xdotool search --sync --onlyvisible --name '^window test$' | head -1");
  ASSERT_FALSE(id.empty());
  std::string geometry = Shell("xdotool getwindowgeometry --shell " + id + " | grep -E 'WIDTH|HEIGHT'");
  EXPECT_EQ(geometry, "WIDTH=640\nHEIGHT=480");

  // The focus must arrive before the keys are typed. The plain letter goes first and must not set
  // escapeDown.
  Shell("xdotool windowfocus --sync " + id + " key a Escape");
  EXPECT_TRUE(PumpUntil([] { return escapeDown; }));
  EXPECT_TRUE(plat::IsWindowEnabled(window));

  // Drops the messages of creation, showing and typing, so that the front of the list can be
  // checked for WM_CLOSE.
  seen.clear();
  plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([] { return !seen.empty() && seen.back() == plat::WM_QUIT; }));
  EXPECT_EQ(seen.front(), plat::WM_CLOSE);
  EXPECT_NE(std::find(seen.begin(), seen.end(), plat::WM_DESTROY), seen.end());
  // The default handling of WM_CLOSE has destroyed the window, so its handle is now invalid: the
  // query gives false and a second destroy fails. The error code is read right after that failure,
  // before another call can replace it.
  EXPECT_FALSE(plat::IsWindowEnabled(window));
  EXPECT_FALSE(plat::DestroyWindow(window));
  EXPECT_EQ(plat::GetLastError(), plat::ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
