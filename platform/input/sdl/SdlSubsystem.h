#pragma once
// SDL's joystick subsystem, started by the input object and shared with its pads so that it
// stops after the last of them.
#include <memory>

#include "platform/input/Input.h"

namespace plat {

class SdlJoystickSubsystem {
 public:
  // nullptr when the subsystem cannot start.
  static std::shared_ptr<SdlJoystickSubsystem> Start();
  ~SdlJoystickSubsystem();
  SdlJoystickSubsystem(const SdlJoystickSubsystem&) = delete;
  SdlJoystickSubsystem& operator=(const SdlJoystickSubsystem&) = delete;

 private:
  SdlJoystickSubsystem() = default;
};

// Reports the first `count` attached joysticks, in SDL's order, as pads to `callback` until it
// stops the enumeration.
void ReportSdlJoysticks(int count, EnumDevicesCallback callback, void* context);

}  // namespace plat
