#include "platform/input/tool/ToolKeyboard.h"

#include <cstring>

#include "platform/input/tool/ToolDevice.h"

namespace plat::tool {
namespace {

class ToolKeyboard final : public ToolDevice {
 public:
  ToolKeyboard() : ToolDevice(DataFormat::Keyboard, 0) {}

 protected:
  void FillCaps(DeviceCaps& caps) const override {
    caps.devType = 0x13;  // a keyboard
    caps.buttons = KEYBOARD_STATE_SIZE;
  }
  // Only called while acquired, which needs the cooperative dialog.
  void ReadState(void* data) override { std::memcpy(data, Tracker()->Keys(), KEYBOARD_STATE_SIZE); }
};

}  // namespace

std::unique_ptr<InputDevice> CreateToolKeyboard() { return std::make_unique<ToolKeyboard>(); }

}  // namespace plat::tool
