#pragma once
// SDL's joystick subsystem, started without video and without SDL's signal handlers; shared
// by the tool's input object and its pads so that it stops after the last of them.
#include <memory>

namespace plat::tool {

class SdlJoysticks {
 public:
  // nullptr when the subsystem cannot start.
  static std::shared_ptr<SdlJoysticks> Start();
  ~SdlJoysticks();
  SdlJoysticks(const SdlJoysticks&) = delete;
  SdlJoysticks& operator=(const SdlJoysticks&) = delete;

 private:
  SdlJoysticks() = default;
};

}  // namespace plat::tool
