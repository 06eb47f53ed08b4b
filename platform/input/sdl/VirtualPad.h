#pragma once
// One of SDL's virtual joysticks, attached while the object lives: a pad for tests and headless
// runs that the SDL backend enumerates like a real one.
#include <cstdint>
#include <memory>

namespace plat {

class SdlJoystickSubsystem;

class VirtualPad {
 public:
  // nullptr when SDL cannot attach one.
  static std::unique_ptr<VirtualPad> Attach(int axes, int buttons);
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // Values take effect at the next poll of the pad.
  bool SetButton(int button, bool down);
  bool SetAxis(int axis, int16_t value);

 private:
  VirtualPad(std::shared_ptr<SdlJoystickSubsystem> joysticks, void* joystick);

  std::shared_ptr<SdlJoystickSubsystem> joysticks_;
  void* joystick_;
};

}  // namespace plat
