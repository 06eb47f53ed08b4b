#pragma once
// Input backend of the settings tool: the first pads through SDL's joystick API (no SDL window)
// and the keyboard as DIK codes gathered from the key events of the dialog. The cooperative
// window is the dialog's handle; a device is in the foreground while that dialog is the active
// window. Install it with SetInputBackend(CreateToolInput).
#include <memory>

#include "platform/input/Input.h"

namespace plat {

DiResult CreateToolInput(std::unique_ptr<DirectInput8>& out);

}  // namespace plat
