/*
 * Wraps an open SDL joystick as a device: Refresh has SDL update its joystick data, and ReadState
 * turns that data into a JoyState2. Base supplies the remaining device behaviour, such as the axis
 * ranges behind MapAxis.
 */
#pragma once
// The first SDL joystick as a pad device, over the backend's own device rules (`Base`, a
// BasicDevice): raw button numbers, axes mapped onto their ranges, hats centred.
#include <SDL2/SDL.h>

#include <cstring>
#include <memory>
#include <utility>

#include "platform/input/BasicDevice.h"
#include "platform/input/Dik.h"
#include "platform/input/sdl/SdlSubsystem.h"

namespace plat {

template <class Base>
class SdlJoystickPad final : public Base {
 public:
  // Takes ownership of an open joystick, which must not be null or closed elsewhere.
  SdlJoystickPad(SDL_Joystick* joystick, std::shared_ptr<SdlJoystickSubsystem> joysticks)
      : Base(DataFormat::Joystick2, SDL_JoystickNumAxes(joystick)),
        joystick_(joystick),
        joysticks_(std::move(joysticks)) {}
  // The close runs before the members are destroyed, so the subsystem reference is still held at
  // that point.
  ~SdlJoystickPad() override { SDL_JoystickClose(joystick_); }

 protected:
  void FillCaps(DeviceCaps& caps) const override {
    const int buttons = SDL_JoystickNumButtons(joystick_);
    const int hats = SDL_JoystickNumHats(joystick_);
    caps.devType = 0x14;  // a game pad
    // Limited to the 128 bytes of rgbButtons; a negative count, SDL's error answer, becomes 0.
    caps.buttons = static_cast<uint32_t>(buttons < 0 ? 0 : (buttons > 128 ? 128 : buttons));
    caps.povs = static_cast<uint32_t>(hats < 0 ? 0 : (hats > 4 ? 4 : hats));
  }
  bool NeedsPoll() const override { return true; }
  void Refresh() override { SDL_JoystickUpdate(); }
  void ReadState(void* data) override {
    JoyState2 state{};
    for (uint32_t& pov : state.rgdwPOV) pov = 0xFFFFFFFFu;  // centred
    // The order decides where SDL axes land: axis 2 goes to lZ, axis 6 to the first slider.
    int32_t* axes[BasicDevice::MAX_AXES] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                                            &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    for (int i = 0; i < this->AxisCount(); ++i) *axes[i] = this->MapAxis(i, SDL_JoystickGetAxis(joystick_, i));
    const int buttons = SDL_JoystickNumButtons(joystick_);
    for (int i = 0; i < buttons && i < 128; ++i) {
      state.rgbButtons[i] = SDL_JoystickGetButton(joystick_, i) ? KEY_STATE_DOWN : 0;
    }
    std::memcpy(data, &state, sizeof state);
  }

 private:
  SDL_Joystick* joystick_;
  std::shared_ptr<SdlJoystickSubsystem> joysticks_;
};

}  // namespace plat
