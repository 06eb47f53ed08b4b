#pragma once
// Capture of pad buttons and keys: the first button or key pressed after the device was seen idle
// becomes the value of the waiting item; the prompt then asks for the next one.
#include <cstdint>

// The value being captured: 0 to 4 the pad's five actions, 5 to 9 the keyboard's.
extern int32_t captureItem;
// A poll has seen nothing pressed since the last capture on that device.
extern uint8_t padReleased;
extern uint8_t keyboardReleased;
// The device was found at start.
extern uint8_t padPresent;
extern uint8_t keyboardPresent;

inline constexpr int kPadButtonsCaptured = 16;  // buttons 16 and above are never captured
inline constexpr int kPromptEdit = 1008;

// The prompt shown while the item waits (0 to 9).
const char* CapturePrompt(int item);
// The edit that shows the item's value.
int CaptureEditId(int item);
// The value the item fills.
int32_t& CaptureValue(int item);
// Where capture starts: the pad's first item when a pad is present, else the keyboard's.
int FirstCaptureItem();

// One read of the keyboard while item 5 to 9 waits: 256 bytes by key code, bit 7 = pressed.
// Returns the item it filled, or -1.
int TakeKeyboardState(const uint8_t (&keys)[256]);
// One read of the pad while item 0 to 4 waits: its button bytes, bit 7 = pressed.
// Returns the item it filled, or -1.
int TakePadState(const uint8_t (&buttons)[128]);
