#pragma once
// The first game pad, the keyboard and the mouse turned into one key word per frame, with hold
// counters for the five action bits and the demo key-word buffer.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/input/Input.h"
#include "platform/window/Wnd.h"

// The key word of one frame; the bits above KEY_SLOWMOVE are always 0.
using KeyBits = uint32_t;
constexpr KeyBits KEY_UP = 0x1;
constexpr KeyBits KEY_DOWN = 0x2;
constexpr KeyBits KEY_LEFT = 0x4;
constexpr KeyBits KEY_RIGHT = 0x8;
constexpr KeyBits KEY_SHOT_FRONT = 0x10;
constexpr KeyBits KEY_SHOT_REAR = 0x20;
constexpr KeyBits KEY_BOMB = 0x40;
constexpr KeyBits KEY_PAUSE = 0x80;
constexpr KeyBits KEY_SLOWMOVE = 0x100;

// Actions in the order of the assignment and hold-counter tables.
constexpr int ACTION_COUNT = 5;
constexpr KeyBits ACTION_BITS[ACTION_COUNT] = {KEY_SHOT_FRONT, KEY_SHOT_REAR, KEY_BOMB, KEY_PAUSE,
                                               KEY_SLOWMOVE};

// Frames in the demo buffer.
constexpr uint32_t DEMO_FRAMES = 7200;

// Key-word rules: the bits that one frame's device states set. A null state (device missing or
// not readable this frame) adds nothing; padButton and keyCode are the five assignments.
KeyBits KeyWordFromStates(const plat::JoyState2* pad, const uint8_t* keys,
                          const plat::MouseState2* mouse, const uint8_t padButton[ACTION_COUNT],
                          const uint8_t keyCode[ACTION_COUNT]);

class Ckeyinput {
 public:
  Ckeyinput();
  Ckeyinput(const Ckeyinput&) = delete;
  Ckeyinput& operator=(const Ckeyinput&) = delete;
  virtual ~Ckeyinput();

  // Reads the ten key assignments from the settings file; always true.
  bool LoadConfig(const std::string& path);
  // Creates the input object and the three devices on the window; false only when the input
  // object cannot be created.
  bool Init(plat::HWND window);
  // This frame's key word into keyWord, and the hold counters.
  void Update();
  // The key word the devices give now; keyWord and the hold counters stay.
  KeyBits Peek();
  // Fills the demo buffer from "rep\" + name; always true.
  bool LoadReplay(const std::string& name);

  std::unique_ptr<plat::DirectInput8> directInput;
  std::unique_ptr<plat::InputDevice> pad;
  std::unique_ptr<plat::InputDevice> keyboard;
  std::unique_ptr<plat::InputDevice> mouse;
  plat::DeviceCaps padCaps{};
  uint8_t padReady = 0;
  uint8_t keyboardReady = 0;
  uint8_t mouseReady = 0;
  KeyBits keyWord = 0;
  std::unique_ptr<uint32_t[]> demoBuffer;
  uint8_t padButton[ACTION_COUNT] = {};
  uint8_t keyCode[ACTION_COUNT] = {};
  int32_t holdCount[ACTION_COUNT] = {};

 private:
  // Reads the three devices and applies the key-word rules.
  KeyBits ReadDevices();
};
