/*
 * Turns device reads into captured assignments. The waiting item decides which device counts: a
 * read for the other device's items is ignored. Take stores the value and moves on to the next
 * item. One press fills one item, because the device must be read idle before it can fill another.
 */
#include "keyconfig/Capture.h"

#include "keyconfig/Settings.h"

int32_t captureItem = 0;
uint8_t padReleased = 1;
uint8_t keyboardReleased = 1;
uint8_t padPresent = 1;
uint8_t keyboardPresent = 1;

namespace {

const char* const kPrompts[10] = {
    "ゲームパッド　前方ショットのボタンを入力してください。",
    "ゲームパッド　後方ショットのボタンを入力してください。",
    "ゲームパッド　ボムのボタンを入力してください。",
    "ゲームパッド　低速移動のボタンを入力してください。",
    "ゲームパッド　ゲーム停止のボタンを入力してください。",
    "キーボード　前方ショットのボタンを入力してください。",
    "キーボード　後方ショットのボタンを入力してください。",
    "キーボード　ボムのボタンを入力してください。",
    "キーボード　低速移動のボタンを入力してください。",
    "キーボード　ゲーム停止のボタンを入力してください。",
};

// Indexed by item, so the order matters and is not ascending: items 3 and 8, slow movement, use
// 1027 and 1025.
const int kEditIds[10] = {1000, 1001, 1002, 1027, 1003, 1004, 1005, 1006, 1025, 1007};

// When several are pressed at once, the lowest index wins.
int LowestPressed(const uint8_t* state, int count) {
  for (int i = 0; i < count; ++i) {
    if (state[i] & 0x80) return i;
  }
  return -1;
}

// Shared step of both devices: `released` is the device's flag, `last` its fifth item,
// `other` the first item of the other device and `otherPresent` whether that device exists.
int Take(int found, uint8_t& released, int last, int other, uint8_t otherPresent) {
  if (found < 0) {
    released = 1;
    return -1;
  }
  if (released == 0) return -1;  // held since the last capture
  released = 0;
  const int item = captureItem;
  CaptureValue(item) = found;
  if (item < last) {
    captureItem = item + 1;
  } else {
    // After keyboard item 9 comes pad item 0, or 9 - 4 = 5 when there is no pad, so capture goes
    // round without end.
    captureItem = otherPresent == 1 ? other : last - 4;
  }
  return item;
}

}  // namespace

const char* CapturePrompt(int item) { return kPrompts[item]; }
int CaptureEditId(int item) { return kEditIds[item]; }
// The reference leads into the settings arrays themselves, so a capture changes them at once; item
// 7 is keyAssignments[2].
int32_t& CaptureValue(int item) { return item < 5 ? padAssignments[item] : keyAssignments[item - 5]; }
int FirstCaptureItem() { return padPresent == 1 ? 0 : 5; }

int TakeKeyboardState(const uint8_t (&keys)[256]) {
  if (captureItem < 5 || captureItem > 9) return -1;
  return Take(LowestPressed(keys, 256), keyboardReleased, 9, 0, padPresent);
}

int TakePadState(const uint8_t (&buttons)[128]) {
  if (captureItem < 0 || captureItem > 4) return -1;
  return Take(LowestPressed(buttons, kPadButtonsCaptured), padReleased, 4, 5, keyboardPresent);
}
