#pragma once
// The keyboard of the tool: the key state kept from the dialog's key events, read as a
// c_dfDIKeyboard record.
#include <memory>

#include "platform/input/Input.h"

namespace plat::tool {

std::unique_ptr<InputDevice> CreateToolKeyboard();

}  // namespace plat::tool
