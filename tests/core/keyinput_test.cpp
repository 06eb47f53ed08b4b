/*
 * Checks the rules that turn pad, keyboard and mouse states into one key word, and then the whole
 * life of a Ckeyinput on a scripted input world. The table test calls KeyWordFromStates directly
 * with states it builds itself. The fixture tests put states and failure codes into the shared
 * FakeInputWorld, call Init, Update or Peek, and compare the key word, the counters, the log and
 * what the world recorded about its devices. The world has to be installed before Init, which
 * opens the devices, and the pads and failure codes have to be in place by then too. The last
 * tests fill the demo buffer from replay files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Ckeyinput.h"
#include "platform/input/Dik.h"
#include "platform/input/fake/FakeInput.h"
#include "tests/support/TempDir.h"

namespace {

using q7test::ReadFile;
using q7test::ScopedTempDir;

// Bit 7 marks a button or key as pressed; the table's 0x7F case shows that the other seven bits do
// not count.
constexpr uint8_t DOWN = 0x80;
// Indexed by action in the order shot_front, shot_rear, bomb, pause, slowmove. The last two are
// crossed: pause is button 4 and slowmove is button 3.
constexpr uint8_t DEFAULT_PAD[ACTION_COUNT] = {0, 1, 2, 4, 3};
// Scan codes in the same action order: 44 is Z, 45 is X, 46 is C, 30 is A and 42 is the left
// Shift.
constexpr uint8_t DEFAULT_KEYS[ACTION_COUNT] = {44, 45, 46, 30, 42};

// The log's lines without their CR LF ends.
std::vector<std::string> LogLines() {
  const std::string log = ReadFile("KST2.LOG");
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < log.size()) {
    const size_t end = log.find("\r\n", start);
    lines.push_back(log.substr(start, end - start));
    start = end == std::string::npos ? log.size() : end + 2;
  }
  return lines;
}

// ---- The key-word rules as a table ---------------------------------------------------------

struct StateCase {
  // Printed when the case fails, as the loop's expectation gives no other hint of which row it
  // was.
  const char* name;
  // Changes zeroed states, and may also change the pad assignments, which it gets as a copy made
  // for this case.
  std::function<void(plat::JoyState2&, uint8_t*, plat::MouseState2&, uint8_t* padButton)> set;
  // A false flag passes a null pointer for that device, which is how KeyWordFromStates is told
  // that it could not be read.
  bool usePad, useKeys, useMouse;
  KeyBits expected;
};

// Each case starts from zeroed states and the default assignments, so the expected bits come only
// from what its own function sets.
TEST(KeyWordRules, TableOfDeviceStates) {
  const std::vector<StateCase> cases = {
      {"nothing pressed", [](auto&, auto*, auto&, auto*) {}, true, true, true, 0},
      {"no device readable", [](auto& p, auto* k, auto& m, auto*) {
         // All three devices hold a pressed button here, but all three pointers are null, so none
         // of them may reach the word.
         p.rgbButtons[12] = DOWN; k[plat::DIK_Z] = DOWN; m.rgbButtons[0] = DOWN;
       }, false, false, false, 0},
      {"pad button 12 up", [](auto& p, auto*, auto&, auto*) { p.rgbButtons[12] = DOWN; }, true, false, false, KEY_UP},
      {"pad button 13 right", [](auto& p, auto*, auto&, auto*) { p.rgbButtons[13] = DOWN; }, true, false, false, KEY_RIGHT},
      {"pad button 14 down", [](auto& p, auto*, auto&, auto*) { p.rgbButtons[14] = DOWN; }, true, false, false, KEY_DOWN},
      {"pad button 15 left", [](auto& p, auto*, auto&, auto*) { p.rgbButtons[15] = DOWN; }, true, false, false, KEY_LEFT},
      {"state byte without bit 7", [](auto& p, auto* k, auto& m, auto*) {
         // 0x7F has every bit except bit 7, so a plain test for non-zero would wrongly report
         // three presses.
         p.rgbButtons[12] = 0x7F; k[plat::DIK_Z] = 0x7F; m.rgbButtons[0] = 0x7F;
       }, true, true, true, 0},
      {"Y -500 up", [](auto& p, auto*, auto&, auto*) { p.lY = -500; }, true, false, false, KEY_UP},
      {"Y -499 nothing", [](auto& p, auto*, auto&, auto*) { p.lY = -499; }, true, false, false, 0},
      {"Y 500 down", [](auto& p, auto*, auto&, auto*) { p.lY = 500; }, true, false, false, KEY_DOWN},
      {"Y 499 nothing", [](auto& p, auto*, auto&, auto*) { p.lY = 499; }, true, false, false, 0},
      {"X -500 left", [](auto& p, auto*, auto&, auto*) { p.lX = -500; }, true, false, false, KEY_LEFT},
      {"X 1000 right", [](auto& p, auto*, auto&, auto*) { p.lX = 1000; }, true, false, false, KEY_RIGHT},
      {"default pad buttons 0 to 4", [](auto& p, auto*, auto&, auto*) {
         for (int b = 0; b < 5; ++b) p.rgbButtons[b] = DOWN;
       }, true, false, false, KEY_SHOT_FRONT | KEY_SHOT_REAR | KEY_BOMB | KEY_PAUSE | KEY_SLOWMOVE},
      {"pad button 4 is pause, 3 is slowmove", [](auto& p, auto*, auto&, auto*) { p.rgbButtons[4] = DOWN; },
       true, false, false, KEY_PAUSE},
      {"button 13 assigned to shot_front sets both bits", [](auto& p, auto*, auto&, auto* a) {
         // The direction meaning of buttons 12 to 15 is fixed and stays in force when an action is
         // assigned to the same button, so one press gives two bits.
         a[0] = 13; p.rgbButtons[13] = DOWN;
       }, true, false, false, KEY_RIGHT | KEY_SHOT_FRONT},
      {"pad assignment 200 never fires", [](auto& p, auto*, auto&, auto* a) {
         // The pad state has 128 buttons, so index 200 lies outside the array. With every button
         // down, all the other bits appear and only shot_front is absent, which shows that the
         // assignment is ignored and not read past the end.
         a[0] = 200; std::memset(p.rgbButtons, DOWN, sizeof p.rgbButtons);
       }, true, false, false,
       KEY_UP | KEY_DOWN | KEY_LEFT | KEY_RIGHT | KEY_SHOT_REAR | KEY_BOMB | KEY_PAUSE | KEY_SLOWMOVE},
      {"pad button 127 can be assigned", [](auto& p, auto*, auto&, auto* a) {
         // 127 is the last valid button index, the upper edge of the range that the case with 200
         // exceeds.
         a[2] = 127; p.rgbButtons[127] = DOWN;
       }, true, false, false, KEY_BOMB},
      {"arrow keys", [](auto&, auto* k, auto&, auto*) {
         k[plat::DIK_UP] = DOWN; k[plat::DIK_LEFT] = DOWN;
       }, false, true, false, KEY_UP | KEY_LEFT},
      {"arrow down and right", [](auto&, auto* k, auto&, auto*) {
         k[plat::DIK_DOWN] = DOWN; k[plat::DIK_RIGHT] = DOWN;
       }, false, true, false, KEY_DOWN | KEY_RIGHT},
      {"numeric pad 8 2 4 6", [](auto&, auto* k, auto&, auto*) {
         // These are the scan codes of the numeric pad's 8, 2, 4 and 6. Opposite directions do not
         // cancel out: up and down, like left and right, are both set in the word.
         k[0x48] = DOWN; k[0x50] = DOWN; k[0x4B] = DOWN; k[0x4D] = DOWN;
       }, false, true, false, KEY_UP | KEY_DOWN | KEY_LEFT | KEY_RIGHT},
      {"default keys Z X C A LShift", [](auto&, auto* k, auto&, auto*) {
         k[0x2C] = DOWN; k[0x2D] = DOWN; k[0x2E] = DOWN; k[0x1E] = DOWN; k[0x2A] = DOWN;
       }, false, true, false, KEY_SHOT_FRONT | KEY_SHOT_REAR | KEY_BOMB | KEY_PAUSE | KEY_SLOWMOVE},
      {"A is pause, LShift is slowmove", [](auto&, auto* k, auto&, auto*) { k[0x2A] = DOWN; },
       false, true, false, KEY_SLOWMOVE},
      {"mouse buttons 0 1 2", [](auto&, auto*, auto& m, auto*) {
         m.rgbButtons[0] = DOWN; m.rgbButtons[1] = DOWN; m.rgbButtons[2] = DOWN;
       }, false, false, true, KEY_SHOT_FRONT | KEY_SHOT_REAR | KEY_BOMB},
      {"mouse middle button is bomb", [](auto&, auto*, auto& m, auto*) { m.rgbButtons[2] = DOWN; },
       false, false, true, KEY_BOMB},
      {"mouse side buttons and motion do nothing", [](auto&, auto*, auto& m, auto*) {
         // Only mouse buttons 0 to 2 carry actions, and the motion fields must not act as
         // directions the way the pad's axes do.
         m.rgbButtons[3] = DOWN; m.rgbButtons[4] = DOWN; m.lX = 40; m.lY = -40; m.lZ = 120;
       }, false, false, true, 0},
      {"sources are ORed", [](auto& p, auto* k, auto& m, auto*) {
         // Each device adds a different bit, so if one source overwrote another instead of being
         // ORed in, a bit would be missing.
         p.rgbButtons[0] = DOWN; k[plat::DIK_C] = DOWN; m.rgbButtons[1] = DOWN; p.lY = 800;
       }, true, true, true, KEY_SHOT_FRONT | KEY_BOMB | KEY_SHOT_REAR | KEY_DOWN},
  };
  for (const StateCase& c : cases) {
    plat::JoyState2 pad{};
    uint8_t keys[256] = {};
    plat::MouseState2 mouse{};
    uint8_t padButton[ACTION_COUNT];
    // A fresh copy for each case keeps an assignment such as 200 or 127 from leaking into the next
    // one.
    std::memcpy(padButton, DEFAULT_PAD, sizeof padButton);
    c.set(pad, keys, mouse, padButton);
    const KeyBits word = KeyWordFromStates(c.usePad ? &pad : nullptr, c.useKeys ? keys : nullptr,
                                           c.useMouse ? &mouse : nullptr, padButton, DEFAULT_KEYS);
    EXPECT_EQ(word, c.expected) << c.name;
  }
}

// ---- Ckeyinput on the scripted backend -----------------------------------------------------

class KeyInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new world per test, so call counts and device states always start from their defaults.
    world = std::make_shared<plat::FakeInputWorld>();
    plat::InstallFakeInput(world);
  }
  // An empty backend takes the fake world out again, so it does not stay installed for later
  // tests.
  void TearDown() override { plat::SetInputBackend({}); }

  plat::FakeDeviceScript& AddPad() {
    // Pads are met by Init in the order they were added here. The callers finish with the returned
    // reference or index into world->pads before the outcome is read.
    world->pads.emplace_back();
    return world->pads.back();
  }

  ScopedTempDir dir;
  std::shared_ptr<plat::FakeInputWorld> world;
};

// The constructor reads the settings, not Init: the arrays are already filled when the object has
// only been created. Without a q7env.ini it takes the defaults.
TEST_F(KeyInput, SettingsDefaultsAndLowBytes) {
  {
    Ckeyinput input;
    EXPECT_EQ(std::vector<uint8_t>(input.padButton, input.padButton + 5), std::vector<uint8_t>(DEFAULT_PAD, DEFAULT_PAD + 5));
    EXPECT_EQ(std::vector<uint8_t>(input.keyCode, input.keyCode + 5), std::vector<uint8_t>(DEFAULT_KEYS, DEFAULT_KEYS + 5));
    EXPECT_EQ(input.keyWord, 0u);
    // ASSERT stops at the first non-zero word; EXPECT could print a failure for every demo frame.
    for (uint32_t i = 0; i < DEMO_FRAMES; ++i) ASSERT_EQ(input.demoBuffer[i], 0u);
  }
  // Written between the two objects, so only the second one sees it.
  q7test::WriteFile("q7env.ini",
                    "[joypad]\r\nshot_front=259\r\nshot_rear=7\r\nbomb=-1\r\npause=128\r\nslowmove=5\r\n"
                    "[keyboard]\r\nshot_front=300\r\nshot_rear=16\r\nbomb=17\r\npause=57\r\nslowmove=54\r\n");
  Ckeyinput input;
  const std::vector<uint8_t> pads(input.padButton, input.padButton + 5);
  const std::vector<uint8_t> keys(input.keyCode, input.keyCode + 5);
  // Only the low byte of each setting is kept: 259 is 256 + 3 and gives 3, and -1 gives 255. 128
  // fits the byte and is stored as it is, although the pad has no button of that index.
  EXPECT_EQ(pads, (std::vector<uint8_t>{3, 7, 255, 128, 5}));
  EXPECT_EQ(keys, (std::vector<uint8_t>{44, 16, 17, 57, 54}));

  // 300 in the file acts as Z.
  ASSERT_TRUE(input.Init(nullptr));
  // 300 is 256 + 44, and 44 is the scan code of Z, so the shortened setting must react to that
  // key.
  world->keyboard.keys[plat::DIK_Z] = DOWN;
  input.Update();
  EXPECT_EQ(input.keyWord, KEY_SHOT_FRONT);
}

// A counter goes up by one on each Update that finds its action pressed and returns to 0 on the
// first one that does not.
TEST_F(KeyInput, HoldCountersFollowTheActionBits) {
  Ckeyinput input;
  ASSERT_TRUE(input.Init(nullptr));
  world->keyboard.keys[plat::DIK_Z] = DOWN;
  for (int frame = 1; frame <= 3; ++frame) {
    input.Update();
    EXPECT_EQ(input.keyWord, KEY_SHOT_FRONT);
    EXPECT_EQ(input.holdCount[0], frame);
    EXPECT_EQ(input.holdCount[1], 0);
  }
  // Shift joins while Z is held; the arrows have no counter.
  world->keyboard.keys[plat::DIK_LSHIFT] = DOWN;
  world->keyboard.keys[plat::DIK_UP] = DOWN;
  input.Update();
  EXPECT_EQ(input.keyWord, KEY_SHOT_FRONT | KEY_SLOWMOVE | KEY_UP);
  // The fourth frame with Z makes the first counter 4, and the first frame with Shift makes the
  // last one 1. Up is in the word but moves no counter.
  EXPECT_EQ(std::vector<int32_t>(input.holdCount, input.holdCount + 5), (std::vector<int32_t>{4, 0, 0, 0, 1}));
  world->keyboard.keys[plat::DIK_Z] = 0;
  input.Update();
  EXPECT_EQ(input.keyWord, KEY_SLOWMOVE | KEY_UP);
  EXPECT_EQ(std::vector<int32_t>(input.holdCount, input.holdCount + 5), (std::vector<int32_t>{0, 0, 0, 0, 2}));
}

// Peek reads the devices afresh and returns the word, while keyWord and holdCount keep the result
// of the last Update.
TEST_F(KeyInput, PeekLeavesWordAndCounters) {
  AddPad();
  Ckeyinput input;
  ASSERT_TRUE(input.Init(nullptr));
  world->keyboard.keys[plat::DIK_Z] = DOWN;
  input.Update();
  input.Update();
  world->keyboard.keys[plat::DIK_Z] = 0;
  world->pads[0].pad.rgbButtons[2] = DOWN;
  world->mouse.mouse.rgbButtons[1] = DOWN;
  // The states changed after the last Update: Z is up, pad button 2 and mouse button 1 are down.
  // Peek sees the new state at once, but the stored word is still shot_front with a count of 2.
  EXPECT_EQ(input.Peek(), KEY_BOMB | KEY_SHOT_REAR);
  EXPECT_EQ(input.keyWord, KEY_SHOT_FRONT);
  EXPECT_EQ(std::vector<int32_t>(input.holdCount, input.holdCount + 5), (std::vector<int32_t>{2, 0, 0, 0, 0}));
  input.Update();
  EXPECT_EQ(input.keyWord, KEY_BOMB | KEY_SHOT_REAR);
  // The Update takes over what Peek had shown: the old action's count falls from 2 to 0 and the
  // two new ones start at 1.
  EXPECT_EQ(std::vector<int32_t>(input.holdCount, input.holdCount + 5), (std::vector<int32_t>{0, 1, 1, 0, 0}));
}

TEST_F(KeyInput, InitWithAPadSetsUpAllThreeDevices) {
  plat::FakeDeviceScript& pad = AddPad();
  // Has to be set before Init, which asks for the capabilities and sets one range per axis; three
  // axes therefore lead to three recorded ranges.
  pad.axes = 3;
  Ckeyinput input;
  // Its address only serves as a distinct non-null window handle, to be compared with what each
  // device was given.
  int windowTag = 0;
  ASSERT_TRUE(input.Init(reinterpret_cast<plat::HWND>(&windowTag)));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"ジョイスティックの列挙に成功しました",
                                                  "キーボードデバイスの作成に成功しました",
                                                  "マウスデバイスの作成に成功しました"}));
  EXPECT_EQ(input.padReady, 1);
  EXPECT_EQ(input.keyboardReady, 1);
  EXPECT_EQ(input.mouseReady, 1);
  EXPECT_EQ(input.padCaps.size, 44u);
  EXPECT_EQ(input.padCaps.axes, 3u);

  for (plat::FakeDeviceScript* device : {&pad, &world->keyboard, &world->mouse}) {
    EXPECT_EQ(device->coopWindow, &windowTag);
    EXPECT_EQ(device->coopFlags, plat::DISCL_FOREGROUND | plat::DISCL_NONEXCLUSIVE);
    EXPECT_TRUE(device->acquired);
  }
  EXPECT_EQ(pad.format, plat::c_dfDIJoystick2);
  EXPECT_EQ(world->keyboard.format, plat::c_dfDIKeyboard);
  EXPECT_EQ(world->mouse.format, plat::c_dfDIMouse2);
  ASSERT_EQ(pad.ranges.size(), 3u);
  // Each axis is addressed by its own instance number and gets -1000 to 1000. The key word's limit
  // of 500 relies on this range, as it stands for half deflection.
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pad.ranges[i].header.how, plat::DIPH_BYID);
    EXPECT_EQ(pad.ranges[i].header.obj, plat::DIDFT_ABSAXIS | plat::DIDFT_MAKEINSTANCE(i));
    EXPECT_EQ(pad.ranges[i].min, -1000);
    EXPECT_EQ(pad.ranges[i].max, 1000);
  }
  EXPECT_EQ(pad.axisMode, plat::DIPROPAXISMODE_ABS);
  EXPECT_EQ(pad.bufferSize, 100u);
  EXPECT_EQ(world->keyboard.bufferSize, 100u);
  // The mouse reports relative motion, whereas the pad's axes were set to absolute positions.
  EXPECT_EQ(world->mouse.axisMode, plat::DIPROPAXISMODE_REL);
}

// A missing pad is logged but does not make Init fail, and the word is still put together from the
// other two devices.
TEST_F(KeyInput, NoPadLogsTheFailureAndKeyboardAndMouseStillWork) {
  Ckeyinput input;
  ASSERT_TRUE(input.Init(nullptr));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"ジョイスティックの列挙に失敗しました",
                                                  "キーボードデバイスの作成に成功しました",
                                                  "マウスデバイスの作成に成功しました"}));
  EXPECT_EQ(input.pad, nullptr);
  EXPECT_EQ(input.padReady, 0);
  world->keyboard.keys[plat::DIK_X] = DOWN;
  world->mouse.mouse.rgbButtons[2] = DOWN;
  input.Update();
  EXPECT_EQ(input.keyWord, KEY_SHOT_REAR | KEY_BOMB);
}

// The first pad cannot be created. The second is created but fails to give its capabilities, so it
// is released again. The third passes both steps and ends the search, which is why the fourth is
// never created.
TEST_F(KeyInput, PadCallbackKeepsTheFirstPadThatAnswersItsCapabilities) {
  AddPad().createResult = plat::DIERR_DEVICENOTREG;
  AddPad().capsResult = plat::DIERR_GENERIC;
  AddPad().pad.rgbButtons[0] = DOWN;
  AddPad().pad.rgbButtons[1] = DOWN;
  Ckeyinput input;
  ASSERT_TRUE(input.Init(nullptr));
  EXPECT_FALSE(world->pads[0].created);
  EXPECT_TRUE(world->pads[1].released);
  EXPECT_TRUE(world->pads[2].created);
  EXPECT_FALSE(world->pads[2].released);
  EXPECT_FALSE(world->pads[3].created);
  EXPECT_EQ(input.padReady, 1);
  input.Update();
  // Button 0 is held on the third pad and button 1 on the fourth, so shot_front alone proves which
  // of them is being read.
  EXPECT_EQ(input.keyWord, KEY_SHOT_FRONT);
}

// One failing set-up step: the line it logs and what it leaves of the devices.
struct SetupFailure {
  const char* what;
  // Applied to a world that already has one pad, as several cases write to pads[0].
  std::function<void(plat::FakeInputWorld&)> fail;
  const char* line;  // expected in the log in place of (or after) the success lines
  // Expected ready flags after Init, 1 or 0. In each case exactly one of them is 0, the one of the
  // device whose step fails.
  int padReady, keyboardReady, mouseReady;
};

// Breaks one set-up step at a time. Init must still return true, and the other two devices must
// end up ready and acquired.
TEST_F(KeyInput, EachSetupFailureLogsItsLineAndDropsOnlyThatDevice) {
  const plat::DiResult E = plat::DIERR_GENERIC;
  const std::vector<SetupFailure> cases = {
      {"enumeration", [=](auto& w) { w.enumResult = E; }, "ジョイスティックの列挙に失敗しました", 0, 1, 1},
      {"pad format", [=](auto& w) { w.pads[0].dataFormatResult = E; }, "c_dfDIJoystick2データ形式の設定に失敗しました", 0, 1, 1},
      {"keyboard create", [=](auto& w) { w.keyboard.createResult = E; }, "キーボードデバイスの作成に失敗しました", 1, 0, 1},
      {"keyboard format", [=](auto& w) { w.keyboard.dataFormatResult = E; }, "DIKeyboardの設定に失敗しました", 1, 0, 1},
      {"mouse create", [=](auto& w) { w.mouse.createResult = E; }, "マウスデバイスの作成に失敗しました", 1, 1, 0},
      {"mouse format", [=](auto& w) { w.mouse.dataFormatResult = E; }, "c_dfDIMouse2の設定に失敗しました", 1, 1, 0},
      {"pad cooperation", [=](auto& w) { w.pads[0].cooperativeResult = E; },
       "ジョイスティックのフォアグラウンド＆非排他モードの設定に失敗しました", 0, 1, 1},
      {"keyboard cooperation", [=](auto& w) { w.keyboard.cooperativeResult = E; },
       "キーボードのフォアグラウンド＆非排他モードの設定に失敗しました", 1, 0, 1},
      {"mouse cooperation", [=](auto& w) { w.mouse.cooperativeResult = E; },
       "マウスのフォアグラウンド＆非排他モードの設定に失敗しました", 1, 1, 0},
      {"pad axes", [=](auto& w) { w.pads[0].enumObjectsResult = E; }, "軸モードの設定に失敗しました", 0, 1, 1},
      {"pad axis mode", [=](auto& w) { w.pads[0].axisModeResult = E; }, "軸モードの設定に失敗しました2", 0, 1, 1},
      {"pad buffer", [=](auto& w) { w.pads[0].bufferSizeResult = E; }, "キーバッファ・サイズの設定に失敗に失敗しました", 0, 1, 1},
      {"keyboard buffer", [=](auto& w) { w.keyboard.bufferSizeResult = E; },
       "キーボードバッファサイズの設定に失敗に失敗しました2", 1, 0, 1},
      {"mouse axis mode", [=](auto& w) { w.mouse.axisModeResult = E; }, "マウス軸モードの設定に失敗に失敗しました2", 1, 1, 0},
  };
  for (const SetupFailure& c : cases) {
    // Gives every case a KST2.LOG of its own, so a line logged by an earlier case cannot satisfy
    // the search below.
    ScopedTempDir caseDir;
    world = std::make_shared<plat::FakeInputWorld>();
    plat::InstallFakeInput(world);
    AddPad();
    // Must come after AddPad and before Init, because Init is what runs into the failing step.
    c.fail(*world);
    Ckeyinput input;
    ASSERT_TRUE(input.Init(nullptr)) << c.what;
    const std::vector<std::string> lines = LogLines();
    // Searches for the line and does not compare the whole log, since the success lines around it
    // differ from case to case.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.what;
    EXPECT_EQ(input.padReady, c.padReady) << c.what;
    EXPECT_EQ(input.keyboardReady, c.keyboardReady) << c.what;
    EXPECT_EQ(input.mouseReady, c.mouseReady) << c.what;
    // Only ready devices are acquired.
    EXPECT_EQ(world->pads[0].acquired, c.padReady == 1) << c.what;
    EXPECT_EQ(world->keyboard.acquired, c.keyboardReady == 1) << c.what;
    EXPECT_EQ(world->mouse.acquired, c.mouseReady == 1) << c.what;
  }
}

// Without the input object no device can be opened, so Init returns false after one log line.
// Update and Peek may still be called afterwards and give 0 even with a key held.
TEST_F(KeyInput, NoInputObjectFailsInitAndLeavesTheWordZero) {
  world->createResult = plat::DIERR_GENERIC;
  Ckeyinput input;
  EXPECT_FALSE(input.Init(nullptr));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"DirectInput8オブジェクトの作成に失敗しました"}));
  world->keyboard.keys[plat::DIK_Z] = DOWN;
  input.Update();
  EXPECT_EQ(input.keyWord, 0u);
  EXPECT_EQ(input.Peek(), 0u);
}

TEST_F(KeyInput, BackgroundGivesZeroAndTheNextUpdateReacquires) {
  AddPad();
  Ckeyinput input;
  ASSERT_TRUE(input.Init(nullptr));
  world->pads[0].pad.rgbButtons[0] = DOWN;
  world->keyboard.keys[plat::DIK_X] = DOWN;
  world->mouse.mouse.rgbButtons[2] = DOWN;
  input.Update();
  EXPECT_EQ(input.keyWord, KEY_SHOT_FRONT | KEY_SHOT_REAR | KEY_BOMB);

  // From here on the devices cannot be read, although their buttons remain pressed in the scripted
  // state.
  world->foreground = false;
  input.Update();
  input.Update();
  EXPECT_EQ(input.keyWord, 0u);
  // Losing the devices counts as letting go, so a hold does not carry over the time in the
  // background.
  EXPECT_EQ(input.holdCount[0], 0);

  // Polled devices are acquired again by the poll rule and read in the same frame; the mouse is
  // not polled: its lost read acquires it for the next frame.
  world->foreground = true;
  input.Update();
  EXPECT_EQ(input.keyWord, KEY_SHOT_FRONT | KEY_SHOT_REAR);
  input.Update();
  EXPECT_EQ(input.keyWord, KEY_SHOT_FRONT | KEY_SHOT_REAR | KEY_BOMB);
}

// An Update must not spin for ever on a device that keeps answering that its input is lost. It
// gives up after a few tries and still reads the other devices.
TEST_F(KeyInput, AcquireLoopIsBoundedWhileADeviceStaysLost) {
  AddPad();
  Ckeyinput input;
  ASSERT_TRUE(input.Init(nullptr));
  world->pads[0].pad.rgbButtons[1] = DOWN;
  world->keyboard.keys[plat::DIK_Z] = DOWN;
  // The window goes to the background, and when it comes back every Acquire of the keyboard
  // answers "input lost".
  world->foreground = false;
  // This Update loses the devices, so the later ones have to acquire the keyboard again.
  input.Update();
  world->keyboard.acquireAnswer = plat::DIERR_INPUTLOST;
  world->foreground = true;
  plat::FakeDeviceScript& keyboard = world->keyboard;
  // Init and the Update in the background may already have made calls, so only the differences
  // from here are checked.
  const int acquires = keyboard.acquireCalls;
  const int reads = keyboard.stateCalls;
  for (int frame = 0; frame < 4; ++frame) {
    input.Update();
    EXPECT_EQ(input.keyWord, KEY_SHOT_REAR) << frame;
  }
  // Three tries in each of four frames make 12 calls. No state is read, because none of the tries
  // got the keyboard back.
  EXPECT_EQ(keyboard.acquireCalls - acquires, 4 * 3);
  EXPECT_EQ(keyboard.stateCalls, reads);
}

// The inner scope ends the object's life while the world lives on, so the test can look at what
// the destructor did to each device.
TEST_F(KeyInput, DestructorUnacquiresLogsAndReleasesEverything) {
  AddPad();
  {
    Ckeyinput input;
    ASSERT_TRUE(input.Init(nullptr));
  }
  for (plat::FakeDeviceScript* device : {&world->pads[0], &world->keyboard, &world->mouse}) {
    EXPECT_EQ(device->unacquireCalls, 1);
    EXPECT_FALSE(device->acquired);
    EXPECT_TRUE(device->released);
  }
  EXPECT_TRUE(world->inputReleased);
  // The release line must be the last one, after everything that Init logged.
  EXPECT_EQ(LogLines().back(), "Ckeyinput解放しました");
}

// ---- Demo buffer ---------------------------------------------------------------------------

std::string Words(uint32_t first, uint32_t count) {
  std::string bytes;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t word = first + i;
    for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<char>((word >> s) & 0xFF));
  }
  return bytes;
}

TEST_F(KeyInput, LoadReplayFillsFromTheStartAndKeepsTheRest) {
  std::filesystem::create_directory("rep");
  // Five words more than the buffer holds, so the load has to stop at DEMO_FRAMES.
  q7test::WriteFile("rep/full.rep", Words(1000, DEMO_FRAMES + 5));
  // The explicit length of 2 adds half a word after the 100 whole ones.
  q7test::WriteFile("rep/short.rep", Words(0x10, 100) + std::string("\x01\x02", 2));
  Ckeyinput input;

  // A missing file counts as success and leaves the buffer at its initial zeros.
  EXPECT_TRUE(input.LoadReplay("missing.rep"));
  EXPECT_EQ(input.demoBuffer[0], 0u);

  EXPECT_TRUE(input.LoadReplay("full.rep"));
  EXPECT_EQ(input.demoBuffer[0], 1000u);
  EXPECT_EQ(input.demoBuffer[DEMO_FRAMES - 1], 1000u + DEMO_FRAMES - 1);

  // 100 words and a partial one: only the whole words replace the older ones.
  EXPECT_TRUE(input.LoadReplay("short.rep"));
  EXPECT_EQ(input.demoBuffer[0], 0x10u);
  EXPECT_EQ(input.demoBuffer[99], 0x10u + 99);
  // Index 100 was not reached by the short file, so it still holds the full file's word, 1000 +
  // 100.
  EXPECT_EQ(input.demoBuffer[100], 1100u);
  EXPECT_EQ(input.demoBuffer[DEMO_FRAMES - 1], 1000u + DEMO_FRAMES - 1);

  // A missing file and the bare folder leave the buffer.
  EXPECT_TRUE(input.LoadReplay("missing.rep"));
  EXPECT_TRUE(input.LoadReplay(""));
  EXPECT_EQ(input.demoBuffer[0], 0x10u);
  EXPECT_EQ(input.demoBuffer[100], 1100u);
}

}  // namespace
