// The capture state machine fed with device states.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "keyconfig/Capture.h"
#include "keyconfig/Settings.h"

namespace {

enum Device { kPad, kKeyboard };

// One poll: the state before it, the codes held down and the state expected afterwards. Items 0 to
// 4 belong to the pad, 5 to 9 to the keyboard.
struct Step {
  const char* name;
  int item;
  uint8_t padReleasedBefore, keyboardReleasedBefore, padPresentFlag, keyboardPresentFlag;
  Device device;
  std::initializer_list<int> pressed;
  int filled;     // item filled, -1 none
  int32_t value;  // the filled item's value afterwards
  int nextItem;
  uint8_t releasedAfter;  // the polled device's flag afterwards
};

// In the second row, 9 and 6 are held at item 2: the lower one, 6, is stored, the item moves on to
// 3 and the flag drops to 0. Rows that fill nothing expect the default value to remain.
const Step kSteps[] = {
    {"pad button 3 at item 0", 0, 1, 1, 1, 1, kPad, {3}, 0, 3, 1, 0},
    {"two pad buttons take the lower", 2, 1, 1, 1, 1, kPad, {9, 6}, 2, 6, 3, 0},
    {"pad button 20 is never taken", 0, 1, 1, 1, 1, kPad, {20}, -1, 0, 0, 1},
    {"pad button 15 is the highest taken", 0, 1, 1, 1, 1, kPad, {15, 20}, 0, 15, 1, 0},
    {"held pad button waits for release", 1, 0, 1, 1, 1, kPad, {3}, -1, 1, 1, 0},
    {"idle pad sets released", 1, 0, 1, 1, 1, kPad, {}, -1, 1, 1, 1},
    {"Z at item 5 gives 44", 5, 1, 1, 1, 1, kKeyboard, {44}, 5, 44, 6, 0},
    {"lowest key wins", 7, 1, 1, 1, 1, kKeyboard, {200, 30}, 7, 30, 8, 0},
    {"held key waits for release", 6, 1, 0, 1, 1, kKeyboard, {44}, -1, 45, 6, 0},
    {"idle keyboard sets released", 6, 1, 0, 1, 1, kKeyboard, {}, -1, 45, 6, 1},
    {"item 9 wraps to the pad", 9, 1, 1, 1, 1, kKeyboard, {57}, 9, 57, 0, 0},
    {"item 9 without a pad wraps to 5", 9, 1, 1, 0, 1, kKeyboard, {57}, 9, 57, 5, 0},
    {"item 4 goes on to the keyboard", 4, 1, 1, 1, 1, kPad, {7}, 4, 7, 5, 0},
    {"item 4 without a keyboard wraps to 0", 4, 1, 1, 1, 0, kPad, {7}, 4, 7, 0, 0},
    {"a keyboard read while a pad item waits does nothing", 2, 1, 1, 1, 1, kKeyboard, {44}, -1, 2, 2, 1},
    {"a pad read while a key item waits does nothing", 6, 1, 1, 1, 1, kPad, {1}, -1, 45, 6, 1},
};

// The capture state is global, so everything a previous step may have changed is set again.
void Reset(const Step& s) {
  for (int i = 0; i < 5; ++i) {
    padAssignments[i] = kPadDefaults[i];
    keyAssignments[i] = kKeyDefaults[i];
  }
  captureItem = s.item;
  padReleased = s.padReleasedBefore;
  keyboardReleased = s.keyboardReleasedBefore;
  padPresent = s.padPresentFlag;
  keyboardPresent = s.keyboardPresentFlag;
}

// Builds a complete device state with bit 7 set for each pressed code and returns the item filled,
// or -1.
int Feed(Device device, std::initializer_list<int> pressed) {
  if (device == kPad) {
    uint8_t buttons[128] = {};
    for (int b : pressed) buttons[b] = 0x80;
    return TakePadState(buttons);
  }
  uint8_t keys[256] = {};
  for (int k : pressed) keys[k] = 0x80;
  return TakeKeyboardState(keys);
}

TEST(Capture, StepTable) {
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.name);
    Reset(s);
    EXPECT_EQ(Feed(s.device, s.pressed), s.filled);
    // When nothing is filled, the waiting item itself is read, to show that its value was left
    // alone.
    const int shown = s.filled >= 0 ? s.filled : s.item;
    EXPECT_EQ(CaptureValue(shown), s.value);
    EXPECT_EQ(captureItem, s.nextItem);
    EXPECT_EQ(s.device == kPad ? padReleased : keyboardReleased, s.releasedAfter);
    // The other device's flag is never touched.
    EXPECT_EQ(s.device == kPad ? keyboardReleased : padReleased,
              s.device == kPad ? s.keyboardReleasedBefore : s.padReleasedBefore);
  }
}

// After the 3 is taken, adding 5 while 3 is still held does nothing. Only the empty poll sets the
// flag again, and then 5 goes to item 1.
TEST(Capture, FirstPressAfterOpeningIsTakenThenDeviceMustBeSeenIdle) {
  // Reset reads just the item and the four flags; the other values are fillers.
  Reset({"", 0, 1, 1, 1, 1, kPad, {}, 0, 0, 0, 0});
  EXPECT_EQ(Feed(kPad, {3}), 0);
  EXPECT_EQ(Feed(kPad, {3}), -1);
  EXPECT_EQ(Feed(kPad, {3, 5}), -1);
  EXPECT_EQ(Feed(kPad, {}), -1);
  EXPECT_EQ(Feed(kPad, {5}), 1);
  EXPECT_EQ(padAssignments[0], 3);
  EXPECT_EQ(padAssignments[1], 5);
  EXPECT_EQ(padAssignments[2], 2);
  EXPECT_EQ(captureItem, 2);
}

// With no pad, item 9 leads back to 5. The sixth code, 21, therefore replaces 16 in the first key
// item, and the next one waiting is 6.
TEST(Capture, KeyboardOnlyCyclesThroughItsFiveItems) {
  Reset({"", 5, 1, 1, 0, 1, kKeyboard, {}, 0, 0, 0, 0});
  EXPECT_EQ(FirstCaptureItem(), 5);
  const int codes[6] = {16, 17, 18, 19, 20, 21};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Feed(kKeyboard, {codes[i]}), 5 + i % 5);
    // Without this idle poll the next key would be ignored as still held.
    Feed(kKeyboard, {});
  }
  EXPECT_EQ(keyAssignments[0], 21);
  EXPECT_EQ(keyAssignments[4], 20);
  EXPECT_EQ(captureItem, 6);
}

}  // namespace
