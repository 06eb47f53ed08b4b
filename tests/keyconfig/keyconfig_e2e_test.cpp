// The settings tool as a user runs it: its real dialog under the test's X display, driven by
// pointer clicks and key presses, and the settings file it leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/fs/Fs.h"
#include "tests/keyconfig/XDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace q7test {
namespace {

const std::string kDialogTitle = reinterpret_cast<const char*>(u8"キー設定");
constexpr int kWaitMs = static_cast<int>(q7test::GENEROUS_WAIT_MS);
const std::string kBoxTitle = reinterpret_cast<const char*>(u8"メッセージ");

class KeyConfigProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  }

  // The shipped program shows its message boxes; the test build records them on the standard error.
  void Start(const std::string& program) {
    ASSERT_TRUE(x_.Run("cd '" + dir_.path() + "' && ('" + program + "' > out.log 2> err.log; echo $? > rc) > /dev/null 2>&1 &"));
  }
  // Waits for the program to end; its exit code, or -1 after the timeout.
  int WaitExit(int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
      const std::string rc = ReadFile(dir_.File("rc"));
      if (!rc.empty()) return std::atoi(rc.c_str());
      SleepMs(100);
    }
    return -1;
  }
  // Closes the message box that is open with its OK button.
  void CloseBox() {
    const std::string box = x_.WaitForWindow(kBoxTitle, kWaitMs);
    ASSERT_FALSE(box.empty()) << "no message box";
    ASSERT_TRUE(x_.CloseMessageBox(box, kBoxTitle));
  }
  void TearDown() override {
    if (!ReadFile(dir_.File("rc")).empty() || IsSkipped()) return;
    // Still running after a failure: end it through its own close command.
    const std::string dialog = x_.WaitForWindow(kDialogTitle, 0);
    if (!dialog.empty()) x_.HoldKey(dialog, "Escape", 100);
    WaitExit(kWaitMs);
  }

  ScopedTempDir dir_;
  XDriver x_{dir_.path()};
};

TEST_F(KeyConfigProgram, CapturesAKeyAndSavesItBesideTheGamesOptions) {
  WriteFile(dir_.File("q7env.ini"), "[env]\r\ndifficulty=2\r\n");
  Start(KEYCONFIG_SHIPPED_PATH);
  // Without a pad the tool says so before its dialog shows, and captures keys from item 5.
  const std::string noPad = x_.WaitForWindow(kBoxTitle, kWaitMs);
  if (noPad.empty()) GTEST_SKIP() << "a game pad is attached";
  CloseBox();
  const std::string dialog = x_.WaitForWindow(kDialogTitle, kWaitMs);
  ASSERT_FALSE(dialog.empty());

  x_.HoldKey(dialog, "q", 400);  // DIK 16
  SleepMs(300);
  x_.ClickControl(dialog, 5, 195, 50, 14);  // 設定
  CloseBox();
  EXPECT_FALSE(x_.WaitForWindow(kDialogTitle, 0).empty()) << "the dialog stays open after saving";
  x_.ClickControl(dialog, 65, 195, 50, 14);  // 終了
  EXPECT_EQ(WaitExit(kWaitMs), 0);

  EXPECT_EQ(ReadFile(dir_.File("q7env.ini")),
            "[env]\r\ndifficulty=2\r\n"
            "fogunuse=0\r\nblurunuse=0\r\nmtexunuse=0\r\ntexditheruse=0\r\nlightunuse=0\r\nvsyncwaitunuse=0\r\n"
            "[joypad]\r\nshot_front=0\r\nshot_rear=1\r\nbomb=2\r\nslowmove=3\r\npause=4\r\n"
            "[keyboard]\r\nshot_front=16\r\nshot_rear=45\r\nbomb=46\r\nslowmove=42\r\npause=30\r\n");
}

TEST_F(KeyConfigProgram, SwitchesOfTheSystemPageAreSaved) {
  Start(KEYCONFIG_PATH);
  const std::string dialog = x_.WaitForWindow(kDialogTitle, kWaitMs);
  ASSERT_FALSE(dialog.empty());
  const WindowBox box = x_.Geometry(dialog);
  x_.Click(box.x + 142, box.y + 18);              // the tab "システム設定"
  x_.ClickControl(dialog, 20, 80, 170, 20);       // ムービーテクスチャを使用しない
  x_.ClickControl(dialog, 20, 155, 170, 20);      // フルスクリーン時にVSYNCを待たない
  x_.ClickControl(dialog, 20, 155, 170, 20);      // ... and off again
  x_.ClickControl(dialog, 20, 130, 170, 20);      // ライティングを使用しない
  x_.ClickControl(dialog, 5, 195, 50, 14);        // 設定
  x_.ClickControl(dialog, 65, 195, 50, 14);       // 終了
  EXPECT_EQ(WaitExit(kWaitMs), 0);
  const std::string text = ReadFile(dir_.File("q7env.ini"));
  EXPECT_NE(text.find("\r\nfogunuse=0\r\nblurunuse=0\r\nmtexunuse=1\r\ntexditheruse=0\r\nlightunuse=1\r\n"
                      "vsyncwaitunuse=0\r\n"),
            std::string::npos)
      << text;
}

TEST_F(KeyConfigProgram, FailedSaveIsReportedAndEscapeWritesNothing) {
  ASSERT_TRUE(plat::CreateDirectory(dir_.File("q7env.ini")));
  Start(KEYCONFIG_PATH);
  const std::string dialog = x_.WaitForWindow(kDialogTitle, kWaitMs);
  ASSERT_FALSE(dialog.empty());
  x_.ClickControl(dialog, 5, 195, 50, 14);  // 設定
  SleepMs(300);
  x_.HoldKey(dialog, "Escape", 100);
  EXPECT_EQ(WaitExit(kWaitMs), 0);
  const std::string err = ReadFile(dir_.File("err.log"));
  EXPECT_NE(err.find(reinterpret_cast<const char*>(u8"設定の保存に失敗しました。")), std::string::npos) << err;
  EXPECT_EQ(err.find(reinterpret_cast<const char*>(u8"設定を変更しました。")), std::string::npos) << err;
  EXPECT_TRUE(plat::IsDirectory(dir_.File("q7env.ini")));
}

}  // namespace
}  // namespace q7test
