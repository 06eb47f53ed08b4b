/*
 * Sets up the pad and the keyboard through DirectInput and feeds their states to the capture step.
 * InitDirectInput creates the devices, notes in the shared presence flags which one is missing,
 * then configures and acquires the others. PollCapture reads just the device whose item is waiting
 * and shows a newly filled value. dialogWindow must be set before InitDirectInput, since the
 * cooperative level is tied to that window.
 */
#include "keyconfig/CaptureDevices.h"

#include <cstdio>
#include <memory>

#include "keyconfig/Capture.h"
#include "keyconfig/KeyConfigDialog.h"
#include "platform/dialog/Dialog.h"
#include "platform/input/Input.h"

std::unique_ptr<plat::DirectInput8> directInput;
std::unique_ptr<plat::InputDevice> padDevice;
std::unique_ptr<plat::InputDevice> keyboardDevice;

namespace {

// Foreground access means that the devices deliver input only while the dialog's window is in
// front; nonexclusive leaves them usable by other programs.
constexpr uint32_t kCooperation = plat::DISCL_FOREGROUND | plat::DISCL_NONEXCLUSIVE;

// Keeps the first pad whose capabilities can be read and stops there. A pad that fails this test
// is released, so that padDevice stays empty if no other one follows.
int EnumPadCallback(const plat::DeviceInstance* instance, void*) {
  if (plat::DiFailed(directInput->CreateDevice(instance->guidInstance, padDevice)) || !padDevice) {
    return plat::DIENUM_CONTINUE;
  }
  plat::DeviceCaps caps;
  caps.size = sizeof caps;
  if (plat::DiSucceeded(padDevice->GetCapabilities(&caps))) return plat::DIENUM_STOP;
  padDevice.reset();
  return plat::DIENUM_CONTINUE;
}

int EnumAxisCallback(const plat::DeviceObjectInstance* object, void*) {
  plat::PropRange range;
  // Type and DIPH_BYID address this single axis, so the range is set axis by axis.
  range.header.obj = object->type;
  range.header.how = plat::DIPH_BYID;
  range.min = -1000;
  range.max = 1000;
  return plat::DiSucceeded(padDevice->SetProperty(plat::DIPROP_RANGE, range)) ? plat::DIENUM_CONTINUE
                                                                               : plat::DIENUM_STOP;
}

plat::PropDword DeviceDword(uint32_t value) {
  plat::PropDword dword;
  dword.header.how = plat::DIPH_DEVICE;
  dword.data = value;
  return dword;
}

bool SetUpPad() {
  using plat::DiFailed;
  // The format must fit the JoyState2 buffer that PollCapture passes, and it has to be set before
  // the device is acquired.
  if (DiFailed(padDevice->SetDataFormat(plat::c_dfDIJoystick2))) return false;
  if (DiFailed(padDevice->SetCooperativeLevel(dialogWindow, kCooperation))) return false;
  if (DiFailed(padDevice->EnumObjects(EnumAxisCallback, nullptr, plat::DIDFT_AXIS))) return false;
  if (DiFailed(padDevice->SetProperty(plat::DIPROP_AXISMODE, DeviceDword(plat::DIPROPAXISMODE_ABS)))) return false;
  return !DiFailed(padDevice->SetProperty(plat::DIPROP_BUFFERSIZE, DeviceDword(100)));
}

bool SetUpKeyboard() {
  using plat::DiFailed;
  if (DiFailed(keyboardDevice->SetDataFormat(plat::c_dfDIKeyboard))) return false;
  if (DiFailed(keyboardDevice->SetCooperativeLevel(dialogWindow, kCooperation))) return false;
  return !DiFailed(keyboardDevice->SetProperty(plat::DIPROP_BUFFERSIZE, DeviceDword(100)));
}

// Polls the device, acquiring it again when the poll fails, and reads its state into a zeroed
// buffer (a failed read leaves it zero: idle).
void ReadState(plat::InputDevice& device, uint32_t size, void* state) {
  if (plat::DiFailed(device.Poll())) {
    // Repeats just while the input is reported lost; any other result, success or failure, ends
    // the loop.
    while (device.Acquire() == plat::DIERR_INPUTLOST) {
    }
  }
  device.GetDeviceState(size, state);
}

// Two different items are involved: filled is the one just stored, while captureItem has already
// moved on and selects the next prompt.
void ShowCaptured(plat::HWND window, int filled) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", CaptureValue(filled));
  plat::SetDlgItemText(window, CaptureEditId(filled), text);
  plat::SetDlgItemText(window, kPromptEdit, CapturePrompt(captureItem));
}

}  // namespace

bool InitDirectInput() {
  if (plat::DiFailed(plat::DirectInput8Create(plat::DIRECTINPUT_VERSION, directInput)) || !directInput) {
    return false;
  }
  // The enumeration also succeeds when it finds no pad, hence the extra test of padDevice. A
  // missing pad is not an error by itself.
  if (plat::DiFailed(directInput->EnumDevices(plat::DI8DEVCLASS_GAMECTRL, EnumPadCallback, nullptr,
                                              plat::DIEDFL_ATTACHEDONLY)) ||
      !padDevice) {
    padPresent = 0;
  }
  if (plat::DiFailed(directInput->CreateDevice(plat::GUID_SysKeyboard, keyboardDevice)) || !keyboardDevice) {
    keyboardPresent = 0;
  }
  // Unlike a missing device, a present one that can't be configured makes the whole start fail.
  if (padPresent == 1 && !SetUpPad()) return false;
  if (keyboardPresent == 1 && !SetUpKeyboard()) return false;
  if (padPresent != 1 && keyboardPresent != 1) return false;
  if (padPresent == 1) padDevice->Acquire();
  if (keyboardPresent == 1) keyboardDevice->Acquire();
  return true;
}

void ReleaseDirectInput() {
  if (padDevice) {
    padDevice->Unacquire();
    padDevice.reset();
  }
  if (keyboardDevice) {
    keyboardDevice->Unacquire();
    keyboardDevice.reset();
  }
  // The input object goes last, after the devices created from it.
  directInput.reset();
}

void PollCapture(plat::HWND window) {
  const int item = captureItem;
  int filled = -1;
  if (item >= 5) {
    if (item > 9 || keyboardPresent != 1) return;
    uint8_t keys[256] = {};
    ReadState(*keyboardDevice, sizeof keys, keys);
    filled = TakeKeyboardState(keys);
  } else {
    if (padPresent != 1) return;
    plat::JoyState2 state{};
    ReadState(*padDevice, sizeof state, &state);
    filled = TakePadState(state.rgbButtons);
  }
  // With -1 nothing was filled, so the value and the prompt stay as they are.
  if (filled >= 0) ShowCaptured(window, filled);
}
