/*
 * Implements the SDL keyboard and mouse and opens pads, all with one foreground test based on
 * keyboard focus. Each ReadState builds a complete local record from SDL's current state and then
 * copies it out in the layout of the device's data format.
 */
#include "platform/input/sdl/SdlDevices.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <utility>

#include "platform/input/BasicDevice.h"
#include "platform/input/Dik.h"
#include "platform/input/sdl/SdlJoystickPad.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/Wnd.h"

namespace plat {
namespace {

// A device of the SDL backend: foreground while its main window exists and has the keyboard focus.
class SdlDevice : public BasicDevice {
 public:
  using BasicDevice::BasicDevice;

 protected:
  bool IsForeground() const override {
    const HWND window = static_cast<HWND>(Window());
    if (!IsWindow(window)) return false;
    // Holding the shared pointer keeps the NativeWindow alive while its sdl member is compared.
    const std::shared_ptr<NativeWindow> native = GetNativeWindow(window);
    return native && SDL_GetKeyboardFocus() == native->sdl;
  }
};

using SdlPad = SdlJoystickPad<SdlDevice>;

class SdlKeyboard final : public SdlDevice {
 public:
  SdlKeyboard() : SdlDevice(DataFormat::Keyboard, 0) {}

 protected:
  void FillCaps(DeviceCaps& caps) const override {
    caps.devType = 0x13;  // a keyboard
    caps.buttons = KEYBOARD_STATE_SIZE;
  }
  void ReadState(void* data) override {
    uint8_t keys[KEYBOARD_STATE_SIZE] = {};
    int count = 0;
    // SDL updates this array as events are pumped, so the keys are only as fresh as the last pump.
    const Uint8* sdlKeys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; sdlKeys != nullptr && scancode < count; ++scancode) {
      if (!sdlKeys[scancode]) continue;
      const uint8_t dik = DikFromSdlScancode(scancode);
      // Skipping 0 keeps unmapped keys out of byte 0. A uint8_t index cannot pass the end of the
      // 256-byte array.
      if (dik != 0) keys[dik] = KEY_STATE_DOWN;
    }
    std::memcpy(data, keys, sizeof keys);
  }
};

class SdlMouse final : public SdlDevice {
 public:
  SdlMouse() : SdlDevice(DataFormat::Mouse2, 0) {}

 protected:
  void FillCaps(DeviceCaps& caps) const override {
    caps.devType = 0x12;  // a mouse
    caps.buttons = 5;
  }
  void ReadState(void* data) override {
    MouseState2 state{};
    // Returns the motion since the previous call and resets it, so another caller of this SDL
    // function would take motion away from this device.
    const Uint32 buttons = SDL_GetRelativeMouseState(&state.lX, &state.lY);
    // Puts right before middle, since SDL numbers middle 2 and right 3. With only the right button
    // held, buttons is 4 and byte 1 becomes 0x80.
    const Uint32 masks[5] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK,
                             SDL_BUTTON_X2MASK};
    for (int i = 0; i < 5; ++i) state.rgbButtons[i] = (buttons & masks[i]) ? KEY_STATE_DOWN : 0;
    std::memcpy(data, &state, sizeof state);
  }
};

}  // namespace

std::unique_ptr<InputDevice> OpenSdlPad(int index, std::shared_ptr<SdlJoystickSubsystem> joysticks) {
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) return nullptr;
  return std::make_unique<SdlPad>(joystick, std::move(joysticks));
}

std::unique_ptr<InputDevice> CreateSdlKeyboard() { return std::make_unique<SdlKeyboard>(); }

std::unique_ptr<InputDevice> CreateSdlMouse() { return std::make_unique<SdlMouse>(); }

}  // namespace plat
