// The settings tool's dialog in its real GTK form with its own input backend: a pad attached
// through SDL's virtual joysticks, the dialog focused and its boxes closed with real X events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "keyconfig/KeyConfigDialog.h"
#include "keyconfig/Settings.h"
#include "platform/dialog/FakeDialog.h"
#include "platform/fs/Fs.h"
#include "platform/input/sdl/VirtualPad.h"
#include "platform/input/tool/ToolInput.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/thread/Thread.h"
#include "tests/keyconfig/KeyConfigHarness.h"
#include "tests/keyconfig/XDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace q7test {
namespace {

const std::string kDialogTitle = reinterpret_cast<const char*>(u8"キー設定");
constexpr int kWaitMs = static_cast<int>(q7test::GENEROUS_WAIT_MS);
const std::string kBoxTitle = reinterpret_cast<const char*>(u8"メッセージ");

// Steps run on the capture timer's ticks, after the tool has polled.
using Steps = std::map<int, std::function<void(plat::HWND)>>;

struct Session {
  Steps steps;
  int tick = 0;
  bool inCommand = false;
  int ticksInCommand = 0;
};
Session* session = nullptr;

intptr_t ScriptedProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == plat::WM_COMMAND) {
    session->inCommand = true;
    const intptr_t result = KeyConfigDialogProc(window, message, wParam, lParam);
    session->inCommand = false;
    return result;
  }
  const intptr_t result = KeyConfigDialogProc(window, message, wParam, lParam);
  if (message == plat::WM_TIMER) {
    if (session->inCommand) ++session->ticksInCommand;
    ++session->tick;
    auto step = session->steps.find(session->tick);
    if (step != session->steps.end()) step->second(window);
    if (session->tick == 200) OnCommand(window, 2);  // a step never came
  }
  return result;
}

class ToolDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
    ResetToolState();
    plat::UseGtkDialogs();
    plat::SetInputBackend(plat::CreateToolInput);
    plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
    plat::ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    plat::SetInputBackend({});
    session = nullptr;
  }

  intptr_t Run(Steps steps) {
    Session s;
    s.steps = std::move(steps);
    session = &s;
    const intptr_t result = plat::DialogBoxParam(KeyConfigDialogTemplate(), ScriptedProc, 0);
    ticksInCommand_ = s.ticksInCommand;
    ticks_ = s.tick;
    return result;
  }
  void Focus() const {
    x_.Run("xdotool search --onlyvisible --name '^" + kDialogTitle + "$' windowfocus --sync");
  }

  ScopedTempDir dir_;
  XDriver x_{dir_.path()};
  int ticksInCommand_ = 0;
  int ticks_ = 0;
};

TEST_F(ToolDialog, PadButtonsAreCapturedWhileTheDialogIsActive) {
  std::unique_ptr<plat::VirtualPad> pad = plat::VirtualPad::Attach(2, 24);
  ASSERT_NE(pad, nullptr);
  const intptr_t result = Run({
      {1, [&](plat::HWND) { Focus(); }},
      {2, [&](plat::HWND) { pad->SetButton(3, true); }},
      {4, [&](plat::HWND w) {
         EXPECT_EQ(plat::GetDlgItemText(w, 1000), "3");
         EXPECT_EQ(plat::GetDlgItemText(w, 1008), "ゲームパッド　後方ショットのボタンを入力してください。");
         pad->SetButton(20, true);
         pad->SetButton(3, false);
       }},
      {6, [&](plat::HWND) { pad->SetButton(9, true); }},
      {8, [&](plat::HWND w) {
         EXPECT_EQ(plat::GetDlgItemText(w, 1001), "9");
         OnCommand(w, 2);
       }},
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(padAssignments[0], 3);
  EXPECT_EQ(padAssignments[1], 9);  // button 20 was never taken
  EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

// A key released while another window has the focus sends the dialog no release event: the
// dialog forgets its keys when it loses the focus, so the key does not stay pressed.
TEST_F(ToolDialog, KeysAreForgottenWhenTheDialogLosesTheFocus) {
  const std::string root = x_.Output("xdotool search --maxdepth 0 --name ''");
  const intptr_t result = Run({
      {1, [&](plat::HWND) { Focus(); }},
      {2, [&](plat::HWND) { EXPECT_TRUE(x_.Run("xdotool keydown q")); }},
      {4, [&](plat::HWND w) {
         EXPECT_EQ(plat::GetDlgItemText(w, 1004), "16");
         // A key left down in the X server would swallow the next test's press of it.
         EXPECT_TRUE(x_.Run("xdotool mousemove 0 0 windowfocus --sync " + root + " keyup q"));
       }},
      {6, [&](plat::HWND) { Focus(); }},
      {8, [&](plat::HWND) { EXPECT_TRUE(x_.Run("xdotool keydown w")); }},
      {10, [&](plat::HWND w) {
         EXPECT_TRUE(x_.Run("xdotool keyup w"));
         EXPECT_EQ(plat::GetDlgItemText(w, 1005), "17");
         OnCommand(w, 2);
       }},
  });
  EXPECT_EQ(result, 2);
}

// The user clicks 設定 and reads the box for a while before closing it; a running capture
// timer would tick meanwhile.
TEST_F(ToolDialog, CaptureTimerStopsWhileEachBoxOfTheSaveIsOpen) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: a folder in its place
    const char* after;
  };
  const Case cases[] = {
      {"saved", "", "pause=30"},
      {"duplicate", "[keyboard]\r\nbomb=44\r\n", nullptr},
      {"failed", nullptr, nullptr},
  };
  // With a pad and a keyboard the dialog opens without a box of its own.
  std::unique_ptr<plat::VirtualPad> pad = plat::VirtualPad::Attach(2, 16);
  ASSERT_NE(pad, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ScopedTempDir caseDir;
    const std::string file = caseDir.File("q7env.ini");
    if (c.file == nullptr) {
      ASSERT_TRUE(plat::CreateDirectory(file));
    } else {
      WriteFile(file, c.file);
    }
    plat::SetMessageBoxMode(plat::MessageBoxMode::Show);
    plat::Thread user;
    user.Start([this]() -> uint32_t {
      const std::string dialog = x_.WaitForWindow(kDialogTitle, kWaitMs);
      if (dialog.empty()) return 1;
      SleepMs(400);
      x_.ClickControl(dialog, 5, 195, 50, 14);  // 設定
      const std::string box = x_.WaitForWindow(kBoxTitle, kWaitMs);
      if (box.empty()) return 2;
      SleepMs(700);
      if (!x_.CloseMessageBox(box, kBoxTitle)) {
        x_.Run("xdotool windowkill " + box);  // fail rather than hang
        return 3;
      }
      SleepMs(400);
      x_.ClickControl(dialog, 65, 195, 50, 14);  // 終了
      return 0;
    });
    const intptr_t result = Run({});
    user.Join();
    x_.WaitWindowGone(kDialogTitle, kWaitMs);
    plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
    EXPECT_EQ(user.ExitCode(), 0u);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(ticksInCommand_, 0);
    EXPECT_GE(ticks_, 4) << "the capture timer ran before and after the box";
    if (c.after != nullptr) {
      EXPECT_NE(ReadFile(file).find(c.after), std::string::npos);
    } else if (c.file != nullptr) {
      EXPECT_EQ(ReadFile(file), c.file);
    } else {
      EXPECT_TRUE(plat::IsDirectory(file));
    }
    TearDown();
  }
}

}  // namespace
}  // namespace q7test
