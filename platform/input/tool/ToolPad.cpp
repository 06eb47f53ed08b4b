/*
 * Opens an SDL joystick by device index and builds the pad from the shared SDL pad template, with
 * ToolDevice as base so that the dialog decides the foreground.
 */
#include "platform/input/tool/ToolPad.h"

#include <SDL2/SDL.h>

#include <utility>

#include "platform/input/sdl/SdlJoystickPad.h"
#include "platform/input/tool/ToolDevice.h"

namespace plat::tool {
namespace {

using ToolPad = SdlJoystickPad<ToolDevice>;

}  // namespace

std::unique_ptr<InputDevice> OpenToolPad(int index, std::shared_ptr<SdlJoystickSubsystem> joysticks) {
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) return nullptr;
  return std::make_unique<ToolPad>(joystick, std::move(joysticks));
}

}  // namespace plat::tool
