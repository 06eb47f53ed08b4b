#pragma once
// A pad of the tool: one SDL joystick read as a c_dfDIJoystick2 record.
#include <memory>

#include "platform/input/Input.h"
#include "platform/input/sdl/SdlSubsystem.h"

namespace plat::tool {

// nullptr when the joystick cannot be opened.
std::unique_ptr<InputDevice> OpenToolPad(int index, std::shared_ptr<SdlJoystickSubsystem> joysticks);

}  // namespace plat::tool
