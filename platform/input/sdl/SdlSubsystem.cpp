#include "platform/input/sdl/SdlSubsystem.h"

#include <SDL2/SDL.h>

namespace plat {

std::shared_ptr<SdlJoystickSubsystem> SdlJoystickSubsystem::Start() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
  return std::shared_ptr<SdlJoystickSubsystem>(new SdlJoystickSubsystem());
}

SdlJoystickSubsystem::~SdlJoystickSubsystem() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

}  // namespace plat
