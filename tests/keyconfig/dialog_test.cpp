// The settings tool's dialog driven through the scripted dialog manager and input devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyconfig/Settings.h"
#include "platform/fs/Fs.h"
#include "tests/keyconfig/KeyConfigHarness.h"

namespace q7test {
namespace {

using Texts = std::vector<std::string>;

// The order is that of the capture items, not of the ids: 1027 comes fourth because it holds
// slowmove, which is saved between bomb and pause. Keep it, since expected values are matched by
// position.
const int kPadEdits[5] = {1000, 1001, 1002, 1027, 1003};
const int kKeyEdits[5] = {1004, 1005, 1006, 1025, 1007};
// Same order as the switches in the [env] section, from fogunuse to vsyncwaitunuse, so a position
// here names a key there: 1022, the third, is mtexunuse.
const int kChecks[6] = {1020, 1021, 1022, 1023, 1024, 1029};
// Controls that show only while the key page is selected: the ten edits above, the prompt 1008 and
// the rest of that page.
const int kKeyPage[] = {1000, 1001, 1002, 1027, 1003, 1004, 1005, 1006, 1025, 1007, 1008, 1009,
                        1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1026, 1028};

// Prompts of the first two items of each device. They are compared whole, including the full-width
// space after the device name.
const char kPadPrompt0[] = "ゲームパッド　前方ショットのボタンを入力してください。";
const char kPadPrompt1[] = "ゲームパッド　後方ショットのボタンを入力してください。";
const char kKeyPrompt0[] = "キーボード　前方ショットのボタンを入力してください。";
const char kKeyPrompt1[] = "キーボード　後方ショットのボタンを入力してください。";

// Taking the array by reference to exactly five elements makes a list of another length, such as
// kChecks, fail to compile.
Texts EditTexts(plat::FakeDialog& d, const int (&ids)[5]) {
  Texts texts;
  for (int id : ids) texts.push_back(d.Text(id));
  return texts;
}

std::vector<bool> CheckStates(plat::FakeDialog& d) {
  std::vector<bool> states;
  for (int id : kChecks) states.push_back(d.Checked(id));
  return states;
}

// The two sets of controls must swap completely. The buttons 1, 2 and 3 and the tab strip 1019
// belong to both pages and stay visible.
void ExpectKeyPage(plat::FakeDialog& d, bool shown) {
  for (int id : kKeyPage) EXPECT_EQ(d.Visible(id), shown) << id;
  for (int id : kChecks) EXPECT_EQ(d.Visible(id), !shown) << id;
  for (int id : {1, 2, 3, 1019}) EXPECT_TRUE(d.Visible(id)) << id;
}

using KeyConfigDialog = KeyConfigTest;

TEST_F(KeyConfigDialog, WithoutSettingsFileShowsTheDefaults) {
  const intptr_t result = Run([](plat::FakeDialog& d) {
    EXPECT_EQ(d.Caption(), "キー設定");
    EXPECT_EQ(EditTexts(d, kPadEdits), (Texts{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(EditTexts(d, kKeyEdits), (Texts{"44", "45", "46", "42", "30"}));
    EXPECT_EQ(CheckStates(d), std::vector<bool>(6, false));
    EXPECT_EQ(d.Text(1008), kPadPrompt0);
    EXPECT_EQ(d.TabItems(1019), (Texts{"キー設定", "システム設定"}));
    EXPECT_EQ(d.TabSelection(1019), 0);
    ExpectKeyPage(d, true);
    // Timer 1 drives the capture, so it has to run as soon as the dialog opens on the key page.
    EXPECT_EQ(d.TimerInterval(1), 100u);
    EXPECT_TRUE(d.Click(2));
  });
  // Button 2 ends the dialog with 2.
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(KeyConfigDialog, ShowsTheFileAndSwitchesPages) {
  // Keys absent from the file keep their defaults. 300 must appear uncut, and vsyncwaitunuse=7
  // shows as a checked box although it is not 1.
  WriteSettings("[joypad]\r\nshot_front=9\r\n[keyboard]\r\nshot_front=300\r\n[env]\r\nblurunuse=1\r\nvsyncwaitunuse=7\r\n");
  Run([](plat::FakeDialog& d) {
    EXPECT_EQ(EditTexts(d, kPadEdits), (Texts{"9", "1", "2", "3", "4"}));
    EXPECT_EQ(EditTexts(d, kKeyEdits), (Texts{"300", "45", "46", "42", "30"}));
    EXPECT_EQ(CheckStates(d), (std::vector<bool>{false, true, false, false, false, true}));

    d.SelectTab(1019, 1);
    ExpectKeyPage(d, false);
    // Leaving the key page stops the capture, so a button pressed on the system page cannot change
    // an assignment that is out of sight.
    EXPECT_FALSE(d.TimerRunning(1));
    d.SelectTab(1019, 0);
    ExpectKeyPage(d, true);
    EXPECT_EQ(d.TimerInterval(1), 100u);
    d.Escape();
  });
}

TEST_F(KeyConfigDialog, DuplicatesAreReportedAndNothingIsWritten) {
  struct Case {
    const char* file;
    const char* message;
  };
  // Each file collides with a default it does not override: pad shot_front=2 meets bomb=2, and
  // keyboard pause=44 meets shot_front=44. With both devices wrong only the pad message appears,
  // so the pad is checked first.
  const Case cases[] = {
      {"[joypad]\r\nshot_front=2\r\n", "ゲームパッドに重複した設定があります。"},
      {"[keyboard]\r\npause=44\r\n", "キーボードに重複した設定があります。"},
      {"[joypad]\r\nshot_front=2\r\n[keyboard]\r\npause=44\r\n", "ゲームパッドに重複した設定があります。"},
      // Whole values are compared: 300 and 44 differ.
      {"[keyboard]\r\npause=300\r\nbomb=300\r\n", "キーボードに重複した設定があります。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The test framework runs SetUp once per test, not per case, so the loop calls SetUp and
    // TearDown itself. The box list checked below must hold this case's message alone.
    SetUp();
    WriteSettings(c.file);
    Run([](plat::FakeDialog& d) {
      // Opening the dialog has already logged timer calls. Remembering the length lets the
      // comparison see only what the click adds.
      const size_t before = d.TimerLog().size();
      d.Click(1);
      // The capture timer is killed before the message box and set again afterwards, so no key is
      // captured while the box is open.
      EXPECT_EQ(Texts(d.TimerLog().begin() + static_cast<long>(before), d.TimerLog().end()),
                (Texts{"kill 1", "set 1 100"}));
      d.Click(2);
    });
    EXPECT_EQ(Boxes(), Texts{c.message});
    // A refused save leaves the file as it was, byte for byte.
    EXPECT_EQ(Settings(), c.file);
    TearDown();
  }
}

TEST_F(KeyConfigDialog, SaveWritesSixteenKeysAndKeepsTheGamesKeys) {
  WriteSettings("[env]\r\ndifficulty=2\r\nplaybgm=0\r\n");
  Run([this](plat::FakeDialog& d) {
    PressButton(7);
    // A press counts only when a tick polls the device. This tick puts 7 into the first item and
    // moves the prompt to the second.
    d.FireTimer(1);
    EXPECT_EQ(d.Text(1000), "7");
    EXPECT_EQ(d.Text(1008), kPadPrompt1);
    d.SelectTab(1019, 1);
    d.Click(1022);
    // Back to the key page before saving, because only there is a running timer to be stopped and
    // restarted.
    d.SelectTab(1019, 0);
    const size_t before = d.TimerLog().size();
    d.Click(1);
    EXPECT_EQ(Texts(d.TimerLog().begin() + static_cast<long>(before), d.TimerLog().end()),
              (Texts{"kill 1", "set 1 100"}));
    d.Click(2);
  });
  EXPECT_EQ(Boxes(), Texts{"設定を変更しました。"});
  // The game's own keys stay first and in place. The six switches are appended to the existing
  // [env] section, and the two missing sections follow it.
  EXPECT_EQ(Settings(),
            "[env]\r\ndifficulty=2\r\nplaybgm=0\r\n"
            "fogunuse=0\r\nblurunuse=0\r\nmtexunuse=1\r\ntexditheruse=0\r\nlightunuse=0\r\nvsyncwaitunuse=0\r\n"
            "[joypad]\r\nshot_front=7\r\nshot_rear=1\r\nbomb=2\r\nslowmove=3\r\npause=4\r\n"
            "[keyboard]\r\nshot_front=44\r\nshot_rear=45\r\nbomb=46\r\nslowmove=42\r\npause=30\r\n");
}

TEST_F(KeyConfigDialog, SaveOnTheSystemPageLeavesTheCaptureStopped) {
  Run([](plat::FakeDialog& d) {
    d.SelectTab(1019, 1);
    const size_t before = d.TimerLog().size();
    d.Click(1);
    // The timer was already stopped by the page change. Saving must not restart it, or capture
    // would run behind the system page.
    EXPECT_EQ(Texts(d.TimerLog().begin() + static_cast<long>(before), d.TimerLog().end()), (Texts{}));
    EXPECT_FALSE(d.TimerRunning(1));
    d.Click(2);
  });
  EXPECT_EQ(Boxes(), Texts{"設定を変更しました。"});
  EXPECT_NE(Settings().find("pause=30\r\n"), std::string::npos);
}

TEST_F(KeyConfigDialog, FailedSaveIsReportedAndTheValuesStay) {
  // A directory under the file's name makes the write fail, while the dialog still opens without a
  // message about reading.
  ASSERT_TRUE(plat::CreateDirectory(Path("q7env.ini")));
  Run([this](plat::FakeDialog& d) {
    // 5 differs from the other pad defaults 1 to 4, so the duplicate check passes and the save
    // gets as far as writing.
    PressButton(5);
    d.FireTimer(1);
    d.Click(1);
    EXPECT_EQ(d.Text(1000), "5");
    EXPECT_EQ(d.TimerInterval(1), 100u);
    d.Click(2);
  });
  EXPECT_EQ(Boxes(), Texts{"設定の保存に失敗しました。"});
  EXPECT_TRUE(plat::IsDirectory(Path("q7env.ini")));
}

TEST_F(KeyConfigDialog, ResetChangesOnlyTheShownPageInMemory) {
  const std::string file =
      "[joypad]\r\nbomb=9\r\n[keyboard]\r\nbomb=16\r\n[env]\r\nfogunuse=1\r\nlightunuse=1\r\n";
  WriteSettings(file);
  Run([](plat::FakeDialog& d) {
    d.SelectTab(1019, 1);
    // Resetting on the system page clears the switches but leaves the 9 and 16 read from the file.
    d.Click(3);
    EXPECT_EQ(CheckStates(d), std::vector<bool>(6, false));
    EXPECT_EQ(d.Text(1002), "9");
    EXPECT_EQ(d.Text(1006), "16");

    // Sets one switch again, so that the reset on the key page can be seen to leave it alone.
    d.Click(1020);
    d.SelectTab(1019, 0);
    d.Click(3);
    EXPECT_EQ(EditTexts(d, kPadEdits), (Texts{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(EditTexts(d, kKeyEdits), (Texts{"44", "45", "46", "42", "30"}));
    EXPECT_EQ(d.Text(1008), kPadPrompt0);
    EXPECT_EQ(CheckStates(d), (std::vector<bool>{true, false, false, false, false, false}));
    d.Click(2);
  });
  EXPECT_EQ(Settings(), file);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(KeyConfigDialog, CloseWaysNeverWrite) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    SetUp();
    const intptr_t result = Run([this, way](plat::FakeDialog& d) {
      // No tick follows, so this key is never polled. The reset after it changes values in memory,
      // which closing must discard.
      PressKey(30);
      d.Click(3);
      if (way == 0) d.Click(2);
      if (way == 1) d.Escape();  // the close box sends the same command
      if (way == 2) d.Send(plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDCANCEL, 0), 0);
      EXPECT_TRUE(d.Ended());
      EXPECT_FALSE(d.TimerRunning(1));
    });
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(plat::FileExists(Path("q7env.ini")));
    // The fake world outlives the dialog, so it can show that closing released both devices and
    // the input object.
    EXPECT_TRUE(world_->pads[0].released);
    EXPECT_TRUE(world_->keyboard.released);
    EXPECT_TRUE(world_->inputReleased);
    TearDown();
  }
}

TEST_F(KeyConfigDialog, FailedInputStartEndsTheDialog) {
  struct Case {
    const char* name;
    void (*spoil)(plat::FakeInputWorld&);
  };
  const Case cases[] = {
      {"no input object", [](plat::FakeInputWorld& w) { w.createResult = plat::DIERR_GENERIC; }},
      {"neither device", [](plat::FakeInputWorld& w) {
         // Both devices have to be missing for the start to fail. With one left, the dialog opens
         // after a message.
         w.pads.clear();
         w.keyboard.createResult = plat::DIERR_GENERIC;
       }},
      {"pad format", [](plat::FakeInputWorld& w) { w.pads[0].dataFormatResult = plat::DIERR_GENERIC; }},
      {"pad axes", [](plat::FakeInputWorld& w) { w.pads[0].enumObjectsResult = plat::DIERR_GENERIC; }},
      {"pad buffer size", [](plat::FakeInputWorld& w) { w.pads[0].bufferSizeResult = plat::DIERR_GENERIC; }},
      {"keyboard cooperation", [](plat::FakeInputWorld& w) { w.keyboard.cooperativeResult = plat::DIERR_GENERIC; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The fault goes in after SetUp and before Run, because the devices are opened while the
    // dialog starts.
    c.spoil(*world_);
    bool scriptRan = false;
    const intptr_t result = Run([&scriptRan](plat::FakeDialog&) { scriptRan = true; });
    EXPECT_EQ(result, 2);
    // A failed start returns 2 just as a normal close does, so the unused script and the message
    // box tell them apart.
    EXPECT_FALSE(scriptRan);
    EXPECT_EQ(Boxes(), Texts{"デバイスの取得に失敗しました"});
    TearDown();
  }
}

TEST_F(KeyConfigDialog, PadAxesGetTheirRangeAndDevicesTheDialog) {
  world_->pads[0].axes = 3;
  Run([this](plat::FakeDialog& d) {
    const plat::FakeDeviceScript& pad = world_->pads[0];
    // One range per axis, each set by object id.
    ASSERT_EQ(pad.ranges.size(), 3u);
    for (const plat::PropRange& r : pad.ranges) {
      EXPECT_EQ(r.header.how, plat::DIPH_BYID);
      EXPECT_EQ(r.min, -1000);
      EXPECT_EQ(r.max, 1000);
    }
    EXPECT_EQ(pad.axisMode, plat::DIPROPAXISMODE_ABS);
    // The cast gives both pointers the same const type, which the braced list needs to deduce its
    // element type.
    for (const plat::FakeDeviceScript* s : {&pad, static_cast<const plat::FakeDeviceScript*>(&world_->keyboard)}) {
      EXPECT_EQ(s->coopWindow, d.Handle());
      EXPECT_EQ(s->coopFlags, plat::DISCL_FOREGROUND | plat::DISCL_NONEXCLUSIVE);
      EXPECT_EQ(s->bufferSize, 100u);
      EXPECT_TRUE(s->acquired);
    }
    d.Click(2);
  });
}

TEST_F(KeyConfigDialog, MissingDeviceIsReportedAndCaptureStaysOnTheOther) {
  world_->pads.clear();
  Run([this](plat::FakeDialog& d) {
    EXPECT_EQ(d.Text(1008), kKeyPrompt0);
    // Six keys for five items: 16 to 20 fill them in order, then 21 wraps round to the first and
    // leaves the prompt at the second. The capture never turns to the absent pad.
    for (int code : {16, 17, 18, 19, 20, 21}) {
      PressKey(code);
      d.FireTimer(1);
      // A held key is not taken twice, so each press needs a release and a tick that sees it.
      ReleaseAll();
      d.FireTimer(1);
    }
    EXPECT_EQ(EditTexts(d, kKeyEdits), (Texts{"21", "17", "18", "19", "20"}));
    EXPECT_EQ(d.Text(1008), kKeyPrompt1);
    d.Click(3);
    // Reset returns to the first item of the device that is present.
    EXPECT_EQ(d.Text(1008), kKeyPrompt0);
    d.Click(2);
  });
  EXPECT_EQ(Boxes(), Texts{"ゲームパッドが認識できません"});

  SetUp();
  world_->keyboard.createResult = plat::DIERR_GENERIC;
  Run([this](plat::FakeDialog& d) {
    // The same wrap on the pad alone: 6 replaces the 1 in the first item.
    for (int button : {1, 2, 3, 4, 5, 6}) {
      PressButton(button);
      d.FireTimer(1);
      ReleaseAll();
      d.FireTimer(1);
    }
    EXPECT_EQ(EditTexts(d, kPadEdits), (Texts{"6", "2", "3", "4", "5"}));
    EXPECT_EQ(d.Text(1008), kPadPrompt1);
    d.Click(2);
  });
  EXPECT_EQ(Boxes(), Texts{"キーボードが認識できません"});
}

TEST_F(KeyConfigDialog, CaptureRunsThroughBothDevicesOnTheTimer) {
  Run([this](plat::FakeDialog& d) {
    PressButton(3);
    d.FireTimer(1);
    EXPECT_EQ(d.Text(1000), "3");
    EXPECT_EQ(d.Text(1008), kPadPrompt1);
    d.FireTimer(1);  // still held
    EXPECT_EQ(d.Text(1001), "1");
    ReleaseAll();
    for (int button : {8, 9, 10, 11}) {
      // This tick sees the previous button released. Without it the next press would not be taken.
      d.FireTimer(1);
      PressButton(button);
      d.FireTimer(1);
      ReleaseAll();
    }
    EXPECT_EQ(EditTexts(d, kPadEdits), (Texts{"3", "8", "9", "10", "11"}));
    // After the fifth pad item the capture passes to the keyboard.
    EXPECT_EQ(d.Text(1008), kKeyPrompt0);
    PressKey(44);
    d.FireTimer(1);
    EXPECT_EQ(d.Text(1004), "44");

    // Not the active window: the keyboard reads as idle and its key is not taken.
    ReleaseAll();
    d.FireTimer(1);
    world_->foreground = false;
    PressKey(57);
    d.FireTimer(1);
    d.FireTimer(1);
    EXPECT_EQ(d.Text(1005), "45");
    world_->foreground = true;
    // Key 57 has been down all along. The idle ticks counted as a release, so the first tick in
    // the foreground takes it as a new press.
    d.FireTimer(1);
    EXPECT_EQ(d.Text(1005), "57");
    d.Click(2);
  });
}

}  // namespace
}  // namespace q7test
