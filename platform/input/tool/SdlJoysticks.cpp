#include "platform/input/tool/SdlJoysticks.h"

#include <SDL2/SDL.h>

namespace plat::tool {

std::shared_ptr<SdlJoysticks> SdlJoysticks::Start() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The dialog, not SDL, decides what is in the foreground.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
  return std::shared_ptr<SdlJoysticks>(new SdlJoysticks());
}

SdlJoysticks::~SdlJoysticks() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

}  // namespace plat::tool
