#include "platform/input/tool/ToolPad.h"

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstring>

#include "platform/input/tool/ToolDevice.h"

namespace plat::tool {
namespace {

// Axes in the order of the record: X, Y, Z, Rx, Ry, Rz, two sliders.
constexpr int kAxes = 8;
constexpr uint32_t kAxisOffsets[kAxes] = {
    offsetof(JoyState2, lX),  offsetof(JoyState2, lY),  offsetof(JoyState2, lZ),
    offsetof(JoyState2, lRx), offsetof(JoyState2, lRy), offsetof(JoyState2, lRz),
    offsetof(JoyState2, rglSlider),
    offsetof(JoyState2, rglSlider) + sizeof(int32_t)};

uint32_t AxisType(int axis) { return DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(static_cast<uint32_t>(axis)); }

class ToolPad final : public ToolDevice {
 public:
  ToolPad(SDL_Joystick* joystick, std::shared_ptr<SdlJoysticks> joysticks)
      : ToolDevice(c_dfDIJoystick2), joystick_(joystick), joysticks_(std::move(joysticks)) {
    const int axes = SDL_JoystickNumAxes(joystick_);
    axisCount_ = axes < 0 ? 0 : (axes > kAxes ? kAxes : axes);
    for (int i = 0; i < kAxes; ++i) {
      min_[i] = DEFAULT_AXIS_MIN;
      max_[i] = DEFAULT_AXIS_MAX;
    }
  }
  ~ToolPad() override { SDL_JoystickClose(joystick_); }

  DiResult GetCapabilities(DeviceCaps* caps) override {
    if (caps == nullptr || caps->size != sizeof(DeviceCaps)) return DIERR_INVALIDPARAM;
    const int buttons = SDL_JoystickNumButtons(joystick_);
    const int hats = SDL_JoystickNumHats(joystick_);
    *caps = DeviceCaps{};
    caps->size = sizeof(DeviceCaps);
    caps->flags = 1;      // attached
    caps->devType = 0x14;  // a game pad
    caps->axes = static_cast<uint32_t>(axisCount_);
    caps->buttons = static_cast<uint32_t>(buttons < 0 ? 0 : (buttons > 128 ? 128 : buttons));
    caps->povs = static_cast<uint32_t>(hats < 0 ? 0 : (hats > 4 ? 4 : hats));
    return DI_OK;
  }

  DiResult EnumObjects(EnumObjectsCallback callback, void* context, uint32_t flags) override {
    if (callback == nullptr) return DIERR_INVALIDPARAM;
    if ((flags & DIDFT_AXIS) == 0) return DI_OK;
    for (int i = 0; i < axisCount_; ++i) {
      DeviceObjectInstance object;
      object.type = AxisType(i);
      object.ofs = kAxisOffsets[i];
      if (callback(&object, context) == DIENUM_STOP) break;
    }
    return DI_OK;
  }

  DiResult SetProperty(PropertyId id, const PropDword& value) override {
    if (id == DIPROP_BUFFERSIZE) return DI_OK;  // only the polled state is read
    if (id == DIPROP_AXISMODE && value.header.how == DIPH_DEVICE) {
      return value.data == DIPROPAXISMODE_ABS ? DI_OK : DIERR_UNSUPPORTED;
    }
    return DIERR_INVALIDPARAM;
  }

  DiResult SetProperty(PropertyId id, const PropRange& value) override {
    if (id != DIPROP_RANGE || value.min >= value.max) return DIERR_INVALIDPARAM;
    for (int i = 0; i < axisCount_; ++i) {
      const bool match = value.header.how == DIPH_DEVICE ||
                         (value.header.how == DIPH_BYID && value.header.obj == AxisType(i)) ||
                         (value.header.how == DIPH_BYOFFSET && value.header.obj == kAxisOffsets[i]);
      if (match) {
        min_[i] = value.min;
        max_[i] = value.max;
        if (value.header.how != DIPH_DEVICE) return DI_OK;
      }
    }
    return value.header.how == DIPH_DEVICE ? DI_OK : DIERR_INVALIDPARAM;  // DIERR_OBJECTNOTFOUND
  }

  DiResult Poll() override {
    const DiResult r = CheckAcquired();
    if (DiFailed(r)) return r;
    SDL_JoystickUpdate();
    return DI_OK;
  }

  DiResult GetDeviceState(uint32_t size, void* data) override {
    if (data == nullptr || size != sizeof(JoyState2)) return DIERR_INVALIDPARAM;
    const DiResult r = CheckAcquired();
    if (DiFailed(r)) return r;
    JoyState2 state{};
    int32_t* axes[kAxes] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                            &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    for (int i = 0; i < kAxes; ++i) {
      *axes[i] = i < axisCount_ ? MapAxis(SDL_JoystickGetAxis(joystick_, i), min_[i], max_[i])
                                : (min_[i] + max_[i]) / 2;
    }
    for (uint32_t& pov : state.rgdwPOV) pov = 0xFFFFFFFFu;  // centred
    const int buttons = SDL_JoystickNumButtons(joystick_);
    for (int i = 0; i < buttons && i < 128; ++i) {
      state.rgbButtons[i] = SDL_JoystickGetButton(joystick_, i) ? 0x80 : 0;
    }
    std::memcpy(data, &state, sizeof state);
    return DI_OK;
  }

 private:
  // SDL's -32768..32767 linearly onto min..max, rounded.
  static int32_t MapAxis(int16_t v, int32_t min, int32_t max) {
    const int64_t span = static_cast<int64_t>(max) - min;
    const int64_t scaled = (static_cast<int64_t>(v) + 32768) * span;
    return static_cast<int32_t>(min + (scaled + 65535 / 2) / 65535);
  }

  SDL_Joystick* joystick_;
  std::shared_ptr<SdlJoysticks> joysticks_;
  int axisCount_ = 0;
  int32_t min_[kAxes];
  int32_t max_[kAxes];
};

}  // namespace

std::unique_ptr<InputDevice> OpenToolPad(int index, std::shared_ptr<SdlJoysticks> joysticks) {
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) return nullptr;
  return std::make_unique<ToolPad>(joystick, std::move(joysticks));
}

}  // namespace plat::tool
