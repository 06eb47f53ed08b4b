#include "platform/input/tool/ToolKeyboard.h"

#include <cstring>

#include "platform/input/tool/ToolDevice.h"

namespace plat::tool {
namespace {

class ToolKeyboard final : public ToolDevice {
 public:
  ToolKeyboard() : ToolDevice(c_dfDIKeyboard) {}

  DiResult GetCapabilities(DeviceCaps* caps) override {
    if (caps == nullptr || caps->size != sizeof(DeviceCaps)) return DIERR_INVALIDPARAM;
    *caps = DeviceCaps{};
    caps->size = sizeof(DeviceCaps);
    caps->flags = 1;       // attached
    caps->devType = 0x13;  // a keyboard
    caps->buttons = 128;
    return DI_OK;
  }

  DiResult EnumObjects(EnumObjectsCallback callback, void*, uint32_t) override {
    return callback == nullptr ? DIERR_INVALIDPARAM : DI_OK;  // keys only, no axes
  }

  DiResult SetProperty(PropertyId id, const PropDword&) override {
    return id == DIPROP_BUFFERSIZE ? DI_OK : DIERR_UNSUPPORTED;
  }
  DiResult SetProperty(PropertyId, const PropRange&) override { return DIERR_UNSUPPORTED; }

  // The state is kept from events and needs no polling.
  DiResult Poll() override {
    const DiResult r = CheckAcquired();
    return DiFailed(r) ? r : DI_NOEFFECT;
  }

  DiResult GetDeviceState(uint32_t size, void* data) override {
    if (data == nullptr || size != KEYBOARD_STATE_SIZE) return DIERR_INVALIDPARAM;
    const DiResult r = CheckAcquired();
    if (DiFailed(r)) return r;
    std::memcpy(data, Window()->Keys(), KEYBOARD_STATE_SIZE);
    return DI_OK;
  }
};

}  // namespace

std::unique_ptr<InputDevice> CreateToolKeyboard() { return std::make_unique<ToolKeyboard>(); }

}  // namespace plat::tool
