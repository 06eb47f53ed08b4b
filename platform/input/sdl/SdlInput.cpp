// The SDL input object: the attached SDL joysticks in SDL's order as the game pads, the
// keyboard and the mouse of SDL's video subsystem (started by the main window).
#include <SDL2/SDL.h>

#include <utility>

#include "platform/input/Input.h"
#include "platform/input/sdl/SdlDevices.h"
#include "platform/input/sdl/SdlSubsystem.h"

namespace plat {
namespace {

class SdlDirectInput final : public DirectInput8 {
 public:
  explicit SdlDirectInput(std::shared_ptr<SdlJoystickSubsystem> joysticks) : joysticks_(std::move(joysticks)) {}

  DiResult EnumDevices(uint32_t devClass, EnumDevicesCallback callback, void* context, uint32_t flags) override {
    (void)flags;  // SDL lists attached joysticks only
    if (callback == nullptr) return DIERR_INVALIDPARAM;
    if (devClass != DI8DEVCLASS_GAMECTRL) return DI_OK;
    if (!joysticks_) return DIERR_NOTINITIALIZED;
    const int count = SDL_NumJoysticks();
    if (count < 0) return DIERR_GENERIC;
    ReportSdlJoysticks(count, callback, context);
    return DI_OK;
  }

  DiResult CreateDevice(const DeviceGuid& guid, std::unique_ptr<InputDevice>& device) override {
    device.reset();
    switch (guid.kind) {
      case DeviceGuid::Kind::SysKeyboard:
        device = CreateSdlKeyboard();
        return DI_OK;
      case DeviceGuid::Kind::SysMouse:
        device = CreateSdlMouse();
        return DI_OK;
      case DeviceGuid::Kind::Pad:
        if (joysticks_) device = OpenSdlPad(static_cast<int>(guid.index), joysticks_);
        return device ? DI_OK : DIERR_DEVICENOTREG;
      case DeviceGuid::Kind::None:
        break;
    }
    return DIERR_DEVICENOTREG;
  }

 private:
  std::shared_ptr<SdlJoystickSubsystem> joysticks_;
};

}  // namespace

DiResult CreateSdlInput(std::unique_ptr<DirectInput8>& out) {
  // Without the joystick subsystem there are no pads; the keyboard and the mouse still work.
  out = std::make_unique<SdlDirectInput>(SdlJoystickSubsystem::Start());
  return DI_OK;
}

}  // namespace plat
