/*
 * Drives the start-up dialog with scripts instead of a user and checks what ends up in the
 * application object. The dialog procedure writes the choices through the global theApp, which the
 * fixture points at a fresh CApplication for each test. The result of the dialog tells the cases
 * apart: 1 for run, 0 for cancel, -1 when it was not answered or could not be shown. The last test
 * goes through WinMain itself and reads the log it leaves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/CApplication.h"
#include "core/StartupDialog.h"
#include "core/WinMain.h"
#include "platform/dialog/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace {

// The start-up dialog's procedure run through the scripted dialog manager, with theApp set.
class StartupDialogTest : public ::testing::Test {
 protected:
  StartupDialogTest() : app(std::make_unique<CApplication>()) { theApp = app.get(); }
  // The body runs before the members are destroyed, so theApp is cleared while app still exists
  // and never dangles. The dialog mode is global and is put back as well.
  ~StartupDialogTest() override {
    plat::UseGtkDialogs();
    theApp = nullptr;
  }

  // The script is installed anew for each call, so one test can open several dialogs in turn.
  intptr_t Run(plat::FakeDialogScript script) {
    plat::UseFakeDialogs(std::move(script));
    return plat::DialogBoxParam(StartupDialogTemplate(), StartupDialogProc, 0);
  }

  std::unique_ptr<CApplication> app;
};

TEST_F(StartupDialogTest, PresetsAreTakenUnchanged) {
  // The checks come before the click on run, while the buttons still show their presets.
  intptr_t result = Run([](plat::FakeDialog& d) {
    EXPECT_TRUE(d.Checked(IDC_TEXTURE32));
    EXPECT_TRUE(d.Checked(IDC_FULLSCREEN));
    EXPECT_TRUE(d.Checked(IDC_SCREEN16));
    EXPECT_FALSE(d.Checked(IDC_TEXTURE16));
    EXPECT_FALSE(d.Checked(IDC_WINDOW));
    d.Click(IDC_RUN);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(app->textureDepth, 32u);
  EXPECT_EQ(app->fullScreen, 1);
  EXPECT_EQ(app->screenDepth, 16u);
}

TEST_F(StartupDialogTest, EachChoiceChangesOnlyItsOwnGroup) {
  struct Case {
    int click;
    uint32_t textureDepth;
    uint8_t fullScreen;
    uint32_t screenDepth;
  };
  // -1: the 32-bit screen button, which has no id (the ninth control of the template).
  const Case cases[] = {
      {IDC_TEXTURE16, 16, 1, 16},
      {IDC_WINDOW, 32, 0, 16},
      {-1, 32, 1, 32},
  };
  // Each round opens a new dialog, which starts from the presets again, but app is kept. The
  // second case expects a texture depth of 32 after the first stored 16, so run has to store all
  // three values and not just the changed one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    intptr_t result = Run([&](plat::FakeDialog& d) {
      if (c.click == -1) {
        // The index counts from zero, so 8 is the ninth control.
        ASSERT_TRUE(d.ClickIndex(8));
        EXPECT_FALSE(d.Checked(IDC_SCREEN16));
      } else {
        // A failed ASSERT leaves only this lambda. The dialog then stays unanswered, and the check
        // of the result fails too.
        ASSERT_TRUE(d.Click(c.click));
      }
      d.Click(IDC_RUN);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(app->textureDepth, c.textureDepth);
    EXPECT_EQ(app->fullScreen, c.fullScreen);
    EXPECT_EQ(app->screenDepth, c.screenDepth);
  }
}

// Each group keeps one button checked: a click clears its neighbour in the same group and nothing
// else.
TEST_F(StartupDialogTest, RadioClickLeavesOtherGroupsAlone) {
  Run([](plat::FakeDialog& d) {
    d.Click(IDC_WINDOW);
    EXPECT_TRUE(d.Checked(IDC_WINDOW));
    EXPECT_FALSE(d.Checked(IDC_FULLSCREEN));
    EXPECT_TRUE(d.Checked(IDC_TEXTURE32));
    EXPECT_TRUE(d.Checked(IDC_SCREEN16));
    d.Click(IDC_TEXTURE16);
    EXPECT_FALSE(d.Checked(IDC_TEXTURE32));
    EXPECT_TRUE(d.Checked(IDC_WINDOW));
    d.Click(IDC_CANCEL);
  });
}

TEST_F(StartupDialogTest, CancelEndsWithZeroAndStoresNothing) {
  intptr_t result = Run([](plat::FakeDialog& d) {
    d.Click(IDC_WINDOW);
    d.Click(IDC_CANCEL);
  });
  EXPECT_EQ(result, 0);
  // Zeros are the values of a new CApplication. The presets would have given 32 and 16, so nothing
  // is stored before run is clicked.
  EXPECT_EQ(app->textureDepth, 0u);
  EXPECT_EQ(app->fullScreen, 0);
  EXPECT_EQ(app->screenDepth, 0u);
}

TEST_F(StartupDialogTest, EscapeAndCloseBoxDoNothingButEnterRuns) {
  // Starts as true, so the test fails if the script never gets to set it.
  bool endedByEscape = true;
  intptr_t result = Run([&](plat::FakeDialog& d) {
    d.Escape();
    endedByEscape = d.Ended();
    d.Enter();  // the default button "実行"
  });
  EXPECT_FALSE(endedByEscape);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(app->textureDepth, 32u);
}

TEST_F(StartupDialogTest, UnansweredDialogReportsFailure) {
  // The script returns without ending the dialog, which gives -1 and so differs from a cancel.
  EXPECT_EQ(Run([](plat::FakeDialog&) {}), -1);
  plat::UseUnavailableDialogs();
  EXPECT_EQ(plat::DialogBoxParam(StartupDialogTemplate(), StartupDialogProc, 0), -1);
}

TEST(WinMainTest, LogIsStartedAfreshAndCancelEndsWithTheGoodbye) {
  q7test::ScopedTempDir dir;
  // This line must be gone at the end, which shows that the log is replaced and not appended to.
  q7test::WriteFile("KST2.LOG", "a line of the previous run\r\n");
  plat::UseFakeDialogs([](plat::FakeDialog& d) { d.Click(IDC_CANCEL); });
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  plat::UseGtkDialogs();
  // WinMain sets theApp on its own here, without the fixture, and must leave it null.
  EXPECT_EQ(theApp, nullptr);
  EXPECT_EQ(q7test::ReadFile("KST2.LOG"),
            "[LOGFILE INIT]\r\n"
            "起動します\r\n"
            "KESTRIVO2を終了します。また、あそんでね。\r\n");
}

}  // namespace
