/*
 * Turns pad, keyboard and mouse states into one word of direction and action bits. Construction
 * loads the assignments and Init creates and configures the devices; after that Update stores the
 * current word and counts how long each action has been held, while Peek reads without storing.
 * KeyWordFromStates holds the mapping rules and touches no device, working only on the states and
 * assignments passed in. LoadReplay fills a separate buffer that the device reading does not use.
 */
#include "core/Ckeyinput.h"

#include <vector>

#include "core/Log.h"
#include "core/SettingsFile.h"
#include "platform/fs/Fs.h"
#include "platform/input/Dik.h"
#include "platform/profile/Profile.h"

namespace {

// Acquire calls per device and frame while the device answers "input lost".
constexpr int MAX_ACQUIRE_TRIES = 3;
// Half of the -1000 to 1000 range that EnumAxisCallback sets, so the stick has to be at least
// halfway out to count.
constexpr int32_t AXIS_THRESHOLD = 500;
// The number of buttons in the pad state. An assignment from 128 to 255 selects no button.
constexpr uint32_t PAD_BUTTONS = 128;
constexpr uint32_t DEVICE_BUFFER_SIZE = 100;

bool Down(uint8_t state) { return (state & plat::KEY_STATE_DOWN) != 0; }

// The pad callback: keeps the first controller that can be created and reports its capabilities.
int EnumPadCallback(const plat::DeviceInstance* instance, void* context) {
  auto* self = static_cast<Ckeyinput*>(context);
  std::unique_ptr<plat::InputDevice> device;
  if (plat::DiFailed(self->directInput->CreateDevice(instance->guidInstance, device))) {
    return plat::DIENUM_CONTINUE;
  }
  // DirectInput wants the structure's size filled in before GetCapabilities is called.
  self->padCaps.size = sizeof(plat::DeviceCaps);
  if (plat::DiFailed(device->GetCapabilities(&self->padCaps))) {
    device.reset();
    self->pad.reset();
    return plat::DIENUM_CONTINUE;
  }
  // Taken over only once creation and the capability query have both succeeded; stopping here
  // leaves further controllers unused.
  self->pad = std::move(device);
  return plat::DIENUM_STOP;
}

// The axis callback: every axis of the pad reads -1000 to 1000.
int EnumAxisCallback(const plat::DeviceObjectInstance* object, void* context) {
  auto* self = static_cast<Ckeyinput*>(context);
  plat::PropRange range;
  // Addresses the one axis being enumerated by its identifier, so the range is set axis by axis.
  range.header.how = plat::DIPH_BYID;
  range.header.obj = object->type;
  range.min = -1000;
  range.max = 1000;
  if (plat::DiFailed(self->pad->SetProperty(plat::DIPROP_RANGE, range))) return plat::DIENUM_STOP;
  return plat::DIENUM_CONTINUE;
}

// Reads a device's state; when it answers "input lost" it is acquired once for the next frame.
bool ReadDeviceState(plat::InputDevice& device, uint32_t size, void* state) {
  const plat::DiResult result = device.GetDeviceState(size, state);
  if (plat::DiSucceeded(result)) return true;
  if (result == plat::DIERR_INPUTLOST) device.Acquire();
  return false;
}

// Polls a device, acquiring it again when the poll fails, then reads its state. A device that
// still answers "input lost" after MAX_ACQUIRE_TRIES acquisitions is not read this frame.
bool ReadPolledState(plat::InputDevice& device, uint32_t size, void* state) {
  if (plat::DiFailed(device.Poll())) {
    // Starts as "input lost" so that the loop acquires at least once. Another answer, success or a
    // different failure, ends the loop and leaves the decision to the state read.
    plat::DiResult result = plat::DIERR_INPUTLOST;
    for (int tries = 0; tries < MAX_ACQUIRE_TRIES && result == plat::DIERR_INPUTLOST; ++tries) {
      result = device.Acquire();
    }
    if (result == plat::DIERR_INPUTLOST) return false;
  }
  return ReadDeviceState(device, size, state);
}

// Higher bits are dropped: 300 becomes 44, and 0xFFFFFFFF becomes 255, which as a pad assignment
// means no button.
uint8_t LowByte(uint32_t value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

KeyBits KeyWordFromStates(const plat::JoyState2* pad, const uint8_t* keys, const plat::MouseState2* mouse,
                          const uint8_t padButton[ACTION_COUNT], const uint8_t keyCode[ACTION_COUNT]) {
  // The sources are ORed together, so one device is enough to set a bit. Nothing cancels opposite
  // directions: up and down can both be set.
  KeyBits word = 0;
  if (pad) {
    // Buttons 12 to 15 are fixed directions, clockwise from up. They work beside the stick and
    // also trigger an action if one is assigned to them.
    if (Down(pad->rgbButtons[12])) word |= KEY_UP;
    if (Down(pad->rgbButtons[14])) word |= KEY_DOWN;
    if (Down(pad->rgbButtons[15])) word |= KEY_LEFT;
    if (Down(pad->rgbButtons[13])) word |= KEY_RIGHT;
    // The Y axis grows downwards, so negative is up: -500 sets KEY_UP, -499 sets nothing.
    if (pad->lY <= -AXIS_THRESHOLD) word |= KEY_UP;
    if (pad->lY >= AXIS_THRESHOLD) word |= KEY_DOWN;
    if (pad->lX <= -AXIS_THRESHOLD) word |= KEY_LEFT;
    if (pad->lX >= AXIS_THRESHOLD) word |= KEY_RIGHT;
    for (int i = 0; i < ACTION_COUNT; ++i) {
      // The range test must come first, since an assignment can be as high as 255 and would index
      // past the buttons.
      if (padButton[i] < PAD_BUTTONS && Down(pad->rgbButtons[padButton[i]])) word |= ACTION_BITS[i];
    }
  }
  if (keys) {
    if (Down(keys[plat::DIK_UP]) || Down(keys[plat::DIK_NUMPAD8])) word |= KEY_UP;
    if (Down(keys[plat::DIK_DOWN]) || Down(keys[plat::DIK_NUMPAD2])) word |= KEY_DOWN;
    if (Down(keys[plat::DIK_LEFT]) || Down(keys[plat::DIK_NUMPAD4])) word |= KEY_LEFT;
    if (Down(keys[plat::DIK_RIGHT]) || Down(keys[plat::DIK_NUMPAD6])) word |= KEY_RIGHT;
    for (int i = 0; i < ACTION_COUNT; ++i) {
      // No range test is needed: a uint8_t reaches 255 at most, and the DirectInput keyboard state
      // has 256 entries.
      if (Down(keys[keyCode[i]])) word |= ACTION_BITS[i];
    }
  }
  if (mouse) {
    // The mouse buttons have fixed actions that the settings do not change; pause and slow
    // movement cannot come from the mouse.
    if (Down(mouse->rgbButtons[0])) word |= KEY_SHOT_FRONT;
    if (Down(mouse->rgbButtons[1])) word |= KEY_SHOT_REAR;
    if (Down(mouse->rgbButtons[2])) word |= KEY_BOMB;
  }
  return word;
}

// The trailing () zeroes the demo buffer, so without a replay it reads as no keys held.
Ckeyinput::Ckeyinput() : demoBuffer(new uint32_t[DEMO_FRAMES]()) {
  LoadConfig(SettingsFilePath());
}

bool Ckeyinput::LoadConfig(const std::string& path) {
  // The index is the action's place in ACTION_BITS, so 3 is pause and 4 is slowmove. A missing
  // entry takes the default given in the call.
  padButton[0] = LowByte(plat::GetPrivateProfileInt("joypad", "shot_front", 0, path));
  padButton[1] = LowByte(plat::GetPrivateProfileInt("joypad", "shot_rear", 1, path));
  padButton[2] = LowByte(plat::GetPrivateProfileInt("joypad", "bomb", 2, path));
  padButton[3] = LowByte(plat::GetPrivateProfileInt("joypad", "pause", 4, path));
  padButton[4] = LowByte(plat::GetPrivateProfileInt("joypad", "slowmove", 3, path));
  // These are DIK codes, because KeyWordFromStates uses them to index the keyboard state.
  keyCode[0] = LowByte(plat::GetPrivateProfileInt("keyboard", "shot_front", 44, path));
  keyCode[1] = LowByte(plat::GetPrivateProfileInt("keyboard", "shot_rear", 45, path));
  keyCode[2] = LowByte(plat::GetPrivateProfileInt("keyboard", "bomb", 46, path));
  keyCode[3] = LowByte(plat::GetPrivateProfileInt("keyboard", "pause", 30, path));
  keyCode[4] = LowByte(plat::GetPrivateProfileInt("keyboard", "slowmove", 42, path));
  return true;
}

// Each device has a ready flag that later steps test and clear on failure, so one failing device
// does not stop the others. Order matters: DirectInput wants the data format, cooperative level
// and axis mode set before the device is acquired.
bool Ckeyinput::Init(plat::HWND window) {
  if (plat::DiFailed(plat::DirectInput8Create(plat::DIRECTINPUT_VERSION, directInput))) {
    WriteLog("DirectInput8オブジェクトの作成に失敗しました");
    return false;
  }

  const plat::DiResult enumerated =
      directInput->EnumDevices(plat::DI8DEVCLASS_GAMECTRL, EnumPadCallback, this, plat::DIEDFL_ATTACHEDONLY);
  // Enumeration also succeeds when no controller is attached, so pad has to be checked as well.
  if (plat::DiSucceeded(enumerated) && pad) {
    WriteLog("ジョイスティックの列挙に成功しました");
    padReady = 1;
  } else {
    WriteLog("ジョイスティックの列挙に失敗しました");
    padReady = 0;
  }

  if (padReady && plat::DiFailed(pad->SetDataFormat(plat::c_dfDIJoystick2))) {
    WriteLog("c_dfDIJoystick2データ形式の設定に失敗しました");
    padReady = 0;
  }

  if (plat::DiFailed(directInput->CreateDevice(plat::GUID_SysKeyboard, keyboard))) {
    WriteLog("キーボードデバイスの作成に失敗しました");
    keyboardReady = 0;
  } else {
    WriteLog("キーボードデバイスの作成に成功しました");
    keyboardReady = 1;
  }
  if (keyboardReady && plat::DiFailed(keyboard->SetDataFormat(plat::c_dfDIKeyboard))) {
    WriteLog("DIKeyboardの設定に失敗しました");
    keyboardReady = 0;
  }

  if (plat::DiFailed(directInput->CreateDevice(plat::GUID_SysMouse, mouse))) {
    WriteLog("マウスデバイスの作成に失敗しました");
    mouseReady = 0;
  } else {
    WriteLog("マウスデバイスの作成に成功しました");
    mouseReady = 1;
  }
  if (mouseReady && plat::DiFailed(mouse->SetDataFormat(plat::c_dfDIMouse2))) {
    WriteLog("c_dfDIMouse2の設定に失敗しました");
    mouseReady = 0;
  }

  // Foreground access is lost when the window loses focus, which is why the read helpers acquire
  // again. Non-exclusive leaves the devices usable by other programs.
  const uint32_t cooperation = plat::DISCL_FOREGROUND | plat::DISCL_NONEXCLUSIVE;
  if (padReady && plat::DiFailed(pad->SetCooperativeLevel(window, cooperation))) {
    WriteLog("ジョイスティックのフォアグラウンド＆非排他モードの設定に失敗しました");
    padReady = 0;
  }
  if (keyboardReady && plat::DiFailed(keyboard->SetCooperativeLevel(window, cooperation))) {
    WriteLog("キーボードのフォアグラウンド＆非排他モードの設定に失敗しました");
    keyboardReady = 0;
  }
  if (mouseReady && plat::DiFailed(mouse->SetCooperativeLevel(window, cooperation))) {
    WriteLog("マウスのフォアグラウンド＆非排他モードの設定に失敗しました");
    mouseReady = 0;
  }

  if (padReady && plat::DiFailed(pad->EnumObjects(EnumAxisCallback, this, plat::DIDFT_AXIS))) {
    WriteLog("軸モードの設定に失敗しました");
    padReady = 0;
  }
  if (padReady) {
    plat::PropDword axisMode;
    // Absolute mode reports the stick's position, which the threshold test relies on; relative
    // mode would report only changes.
    axisMode.data = plat::DIPROPAXISMODE_ABS;
    if (plat::DiFailed(pad->SetProperty(plat::DIPROP_AXISMODE, axisMode))) {
      WriteLog("軸モードの設定に失敗しました2");
      padReady = 0;
    }
  }
  if (padReady) {
    plat::PropDword bufferSize;
    bufferSize.data = DEVICE_BUFFER_SIZE;
    if (plat::DiFailed(pad->SetProperty(plat::DIPROP_BUFFERSIZE, bufferSize))) {
      WriteLog("キーバッファ・サイズの設定に失敗に失敗しました");
      padReady = 0;
    }
  }

  if (keyboardReady) {
    plat::PropDword bufferSize;
    bufferSize.data = DEVICE_BUFFER_SIZE;
    if (plat::DiFailed(keyboard->SetProperty(plat::DIPROP_BUFFERSIZE, bufferSize))) {
      WriteLog("キーボードバッファサイズの設定に失敗に失敗しました2");
      keyboardReady = 0;
    }
  }

  if (mouseReady) {
    plat::PropDword axisMode;
    axisMode.data = plat::DIPROPAXISMODE_REL;
    if (plat::DiFailed(mouse->SetProperty(plat::DIPROP_AXISMODE, axisMode))) {
      WriteLog("マウス軸モードの設定に失敗に失敗しました2");
      mouseReady = 0;
    }
  }

  // The results can be ignored for the pad and keyboard: if acquiring fails now, ReadPolledState
  // tries again when a later poll fails.
  if (padReady) pad->Acquire();
  if (keyboardReady) keyboard->Acquire();
  if (mouseReady) mouse->Acquire();
  return true;
}

KeyBits Ckeyinput::ReadDevices() {
  plat::JoyState2 padState{};
  uint8_t keys[plat::KEYBOARD_STATE_SIZE] = {};
  plat::MouseState2 mouseState{};
  // A device takes part when its pointer is set; the ready flags are not consulted here. A failed
  // read is passed on as null, so its buttons count as released.
  const bool padRead = pad && ReadPolledState(*pad, sizeof padState, &padState);
  const bool keysRead = keyboard && ReadPolledState(*keyboard, sizeof keys, keys);
  const bool mouseRead = mouse && ReadDeviceState(*mouse, sizeof mouseState, &mouseState);
  return KeyWordFromStates(padRead ? &padState : nullptr, keysRead ? keys : nullptr,
                           mouseRead ? &mouseState : nullptr, padButton, keyCode);
}

void Ckeyinput::Update() {
  keyWord = ReadDevices();
  // An action held for three updates counts 1, 2, 3 and drops to 0 on the first update without it,
  // so 1 marks the press. A second call in the same frame would count twice.
  for (int i = 0; i < ACTION_COUNT; ++i) {
    // Wraps rather than overflows after 2^31 frames.
    holdCount[i] = (keyWord & ACTION_BITS[i]) ? static_cast<int32_t>(static_cast<uint32_t>(holdCount[i]) + 1U) : 0;
  }
}

// Reads the devices afresh, acquiring them again if needed, so the result can differ from keyWord
// within the same frame.
KeyBits Ckeyinput::Peek() { return ReadDevices(); }

bool Ckeyinput::LoadReplay(const std::string& name) {
  plat::File file;
  // A replay that cannot be opened is no error; the buffer keeps what it had.
  if (!file.OpenRead("rep\\" + name)) return true;
  std::vector<uint8_t> bytes(DEMO_FRAMES * 4);
  const size_t words = file.Read(bytes.data(), bytes.size()) / 4;  // a trailing partial word is dropped
  // Words are stored lowest byte first. At most 7200 of them, 28800 bytes, are taken, and a
  // shorter file leaves the rest of the buffer unchanged.
  for (size_t i = 0; i < words; ++i) {
    demoBuffer[i] = static_cast<uint32_t>(bytes[i * 4]) | (static_cast<uint32_t>(bytes[i * 4 + 1]) << 8) |
                    (static_cast<uint32_t>(bytes[i * 4 + 2]) << 16) | (static_cast<uint32_t>(bytes[i * 4 + 3]) << 24);
  }
  file.Close();
  return true;
}

Ckeyinput::~Ckeyinput() {
  if (pad) pad->Unacquire();
  if (keyboard) keyboard->Unacquire();
  if (mouse) mouse->Unacquire();
  WriteLog("Ckeyinput解放しました");
  demoBuffer.reset();
  // The devices go before directInput, the object that created them.
  mouse.reset();
  keyboard.reset();
  pad.reset();
  directInput.reset();
}
