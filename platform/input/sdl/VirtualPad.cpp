/*
 * Attaches a virtual SDL joystick, keeps it open to feed it button and axis values, and detaches
 * it on destruction. Each pad holds its own reference to the joystick subsystem. The joysticks_
 * member is released only after the destructor body has run, so SDL's joystick calls there still
 * have a running subsystem.
 */
#include "platform/input/sdl/VirtualPad.h"

#include <SDL2/SDL.h>

#include <utility>

#include "platform/input/sdl/SdlSubsystem.h"

namespace plat {

std::unique_ptr<VirtualPad> VirtualPad::Attach(int axes, int buttons) {
  std::shared_ptr<SdlJoystickSubsystem> joysticks = SdlJoystickSubsystem::Start();
  if (!joysticks) return nullptr;
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
  if (index < 0) return nullptr;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) {
    // Without this the joystick would stay attached with no object left to detach it.
    SDL_JoystickDetachVirtual(index);
    return nullptr;
  }
  return std::unique_ptr<VirtualPad>(new VirtualPad(std::move(joysticks), joystick));
}

VirtualPad::VirtualPad(std::shared_ptr<SdlJoystickSubsystem> joysticks, void* joystick)
    : joysticks_(std::move(joysticks)), joystick_(joystick) {}

VirtualPad::~VirtualPad() {
  // Device indexes move when an earlier joystick goes away: detach by instance id.
  SDL_Joystick* joystick = static_cast<SDL_Joystick*>(joystick_);
  // The id must be read before the close, which ends the use of the joystick pointer.
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  SDL_JoystickClose(joystick);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      return;
    }
  }
}

bool VirtualPad::SetButton(int button, bool down) {
  return SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), button, down ? 1 : 0) == 0;
}

bool VirtualPad::SetAxis(int axis, int16_t value) {
  return SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), axis, value) == 0;
}

}  // namespace plat
