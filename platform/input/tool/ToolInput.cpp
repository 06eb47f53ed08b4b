/*
 * Enumerates pads through SDL and creates the tool's keyboard and pad devices. EnumDevices hands
 * out guids whose index is SDL's device index, and CreateDevice passes that index back to SDL to
 * open the pad. The input object and the pads it opens are given the same subsystem reference.
 */
#include "platform/input/tool/ToolInput.h"

#include <SDL2/SDL.h>

#include "platform/input/sdl/SdlSubsystem.h"
#include "platform/input/tool/ToolKeyboard.h"
#include "platform/input/tool/ToolPad.h"

namespace plat {
namespace {

class ToolInput final : public DirectInput8 {
 public:
  // Start may return nullptr: pads then fail, but the keyboard can still be created.
  ToolInput() : joysticks_(SdlJoystickSubsystem::Start()) {}

  DiResult EnumDevices(uint32_t devClass, EnumDevicesCallback callback, void* context,
                       uint32_t) override {
    if (callback == nullptr) return DIERR_INVALIDPARAM;
    // Other classes succeed without a single callback.
    if (devClass != DI8DEVCLASS_GAMECTRL) return DI_OK;
    if (!joysticks_) return DIERR_GENERIC;
    const int count = SDL_NumJoysticks();
    ReportSdlJoysticks(count, callback, context);
    return DI_OK;
  }

  DiResult CreateDevice(const DeviceGuid& guid, std::unique_ptr<InputDevice>& device) override {
    // Cleared first, so a failed call never leaves an old device in the output.
    device.reset();
    switch (guid.kind) {
      case DeviceGuid::Kind::SysKeyboard:
        device = tool::CreateToolKeyboard();
        return DI_OK;
      case DeviceGuid::Kind::Pad:
        if (joysticks_) device = tool::OpenToolPad(static_cast<int>(guid.index), joysticks_);
        return device ? DI_OK : DIERR_DEVICENOTREG;
      default:
        return DIERR_DEVICENOTREG;  // the tool has no mouse
    }
  }

 private:
  std::shared_ptr<SdlJoystickSubsystem> joysticks_;
};

}  // namespace

DiResult CreateToolInput(std::unique_ptr<DirectInput8>& out) {
  out = std::make_unique<ToolInput>();
  return DI_OK;
}

}  // namespace plat
