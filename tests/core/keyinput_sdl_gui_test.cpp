/*
 * Drives Ckeyinput through a real focused window and, in the second test, a virtual pad, so that
 * key events and pad states pass through the platform layer and not a scripted world. The fixture
 * creates the window, Init opens the devices on it, and each test then feeds input and compares
 * the key word, the hold counters and the lines of KST2.LOG. Key events take time to arrive, so
 * the keyboard test waits for them before it counts frames.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Ckeyinput.h"
#include "platform/input/sdl/VirtualPad.h"
#include "tests/platform/InputTestWindow.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> LogLines() {
  const std::string log = q7test::ReadFile("KST2.LOG");
  std::vector<std::string> lines;
  // A log that ends in CR LF gives no empty last line, because end + 2 is then the log's size. A
  // last line without CR LF is taken whole.
  for (size_t start = 0; start < log.size();) {
    const size_t end = log.find("\r\n", start);
    lines.push_back(log.substr(start, end - start));
    start = end == std::string::npos ? log.size() : end + 2;
  }
  return lines;
}

class KeyInputOnSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
    plat::SetInputBackend({});
    // A title of each test's own, so that the search finds this test's window.
    const std::string title = std::string("q7 key input ") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    focused = q7test::CreateFocusedWindow(title);
    window = focused.hwnd;
    ASSERT_NE(window, nullptr);
  }

  void TearDown() override {
    // The window is still null when SetUp skipped the test or could not create one, and TearDown
    // runs in both cases.
    if (window) plat::DestroyWindow(window);
  }

  q7test::ScopedTempDir dir;
  q7test::FocusedWindow focused;
  plat::HWND window = nullptr;
};

TEST_F(KeyInputOnSdl, NoPadAttachedKeyboardStillWorks) {
  Ckeyinput input;
  ASSERT_TRUE(input.Init(window));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"ジョイスティックの列挙に失敗しました",
                                                  "キーボードデバイスの作成に成功しました",
                                                  "マウスデバイスの作成に成功しました"}));
  EXPECT_EQ(input.pad, nullptr);

  ASSERT_TRUE(focused.Send("keydown z Left"));
  // The wait uses Peek because it does not advance the hold counters; the two Updates below then
  // give exactly 2.
  EXPECT_TRUE(q7test::PumpUntil([&] { return input.Peek() == (KEY_SHOT_FRONT | KEY_LEFT); }));
  input.Update();
  input.Update();
  EXPECT_EQ(input.keyWord, KEY_SHOT_FRONT | KEY_LEFT);
  EXPECT_EQ(input.holdCount[0], 2);
  ASSERT_TRUE(focused.Send("keyup z Left"));
  EXPECT_TRUE(q7test::PumpUntil([&] { return input.Peek() == 0; }));
  input.Update();
  EXPECT_EQ(input.holdCount[0], 0);
}

TEST_F(KeyInputOnSdl, VirtualPadAsTheGamePad) {
  std::unique_ptr<plat::VirtualPad> pad = plat::VirtualPad::Attach(2, 16);
  ASSERT_NE(pad, nullptr);
  {
    Ckeyinput input;
    ASSERT_TRUE(input.Init(window));
    EXPECT_EQ(LogLines().front(), "ジョイスティックの列挙に成功しました");
    EXPECT_EQ(input.padReady, 1);
    ASSERT_TRUE(q7test::PumpUntil([&] { return plat::DiSucceeded(input.pad->Acquire()); }));

    // Default assignments: button 2 is bomb; 13 is right; the Y axis full up.
    pad->SetButton(2, true);
    pad->SetButton(13, true);
    // Full deflection, -32768, reads as -1000. The up bit needs -500 or less, so -16384 still sets
    // it and -16350 does not.
    pad->SetAxis(1, -32768);
    input.Update();
    EXPECT_EQ(input.keyWord, KEY_BOMB | KEY_RIGHT | KEY_UP);
    pad->SetButton(2, false);
    pad->SetButton(13, false);
    pad->SetAxis(1, -16384);  // reads -500
    input.Update();
    EXPECT_EQ(input.keyWord, KEY_UP);
    pad->SetAxis(1, -16350);  // reads -499
    input.Update();
    EXPECT_EQ(input.keyWord, 0u);
  }
  // Read after the inner scope, since it is the destructor of Ckeyinput that writes this line.
  EXPECT_EQ(LogLines().back(), "Ckeyinput解放しました");
}

}  // namespace
