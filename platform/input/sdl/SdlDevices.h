#pragma once
// The SDL backend's devices. Each is in the foreground while its cooperative window, a main
// window (plat::HWND), exists and has SDL's keyboard focus.
#include <memory>

#include "platform/input/Input.h"
#include "platform/input/sdl/SdlSubsystem.h"

namespace plat {

// The joystick of SDL device index i with its raw button numbers; nullptr when it cannot be opened.
std::unique_ptr<InputDevice> OpenSdlPad(int index, std::shared_ptr<SdlJoystickSubsystem> joysticks);
// The keyboard: SDL's key state mapped to DIK codes.
std::unique_ptr<InputDevice> CreateSdlKeyboard();
// The mouse: its buttons 0 left, 1 right, 2 middle, 3 and 4 the side buttons, and its motion.
std::unique_ptr<InputDevice> CreateSdlMouse();

}  // namespace plat
