#pragma once
// SDL's joystick subsystem, started by the input object and shared with its pads so that it
// stops after the last of them.
#include <memory>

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

}  // namespace plat
