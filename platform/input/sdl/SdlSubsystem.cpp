/*
 * Pairs each successful SDL_InitSubSystem with one SDL_QuitSubSystem through a shared object, and
 * turns SDL's joystick indexes into device records for an enumeration callback.
 */
#include "platform/input/sdl/SdlSubsystem.h"

#include <SDL2/SDL.h>

namespace plat {

std::shared_ptr<SdlJoystickSubsystem> SdlJoystickSubsystem::Start() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<SdlJoystickSubsystem>(new SdlJoystickSubsystem());
}

SdlJoystickSubsystem::~SdlJoystickSubsystem() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

void ReportSdlJoysticks(int count, EnumDevicesCallback callback, void* context) {
  for (int i = 0; i < count; ++i) {
    DeviceInstance instance;
    instance.guidInstance = DeviceGuid{DeviceGuid::Kind::Pad, static_cast<uint32_t>(i)};
    const char* name = SDL_JoystickNameForIndex(i);
    // SDL may return null for a joystick without a name.
    instance.instanceName = name ? name : "";
    if (callback(&instance, context) == DIENUM_STOP) break;
  }
}

}  // namespace plat
