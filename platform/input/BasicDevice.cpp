/*
 * Keeps the settings and the acquisition state of a DirectInput-style device. A data format has to
 * be set before Acquire succeeds, and Poll and GetDeviceState work only after that; the setters
 * refuse changes while the device is acquired. Both reading calls pass through CheckAcquired, so a
 * lost foreground is noticed at the next read and not at the moment it happens.
 */
#include "platform/input/BasicDevice.h"

#include <cstddef>

namespace plat {
namespace {

// The sliders are an array in JoyState2, so the second lies one int32_t after the first.
constexpr uint32_t AXIS_OFFSETS[BasicDevice::MAX_AXES] = {
    offsetof(JoyState2, lX),  offsetof(JoyState2, lY),  offsetof(JoyState2, lZ),
    offsetof(JoyState2, lRx), offsetof(JoyState2, lRy), offsetof(JoyState2, lRz),
    offsetof(JoyState2, rglSlider), offsetof(JoyState2, rglSlider) + sizeof(int32_t)};

}  // namespace

// The index is not checked: it must be from 0 to MAX_AXES - 1.
uint32_t BasicDevice::AxisOffset(int axis) { return AXIS_OFFSETS[axis]; }

uint32_t BasicDevice::AxisType(int axis) {
  return DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(static_cast<uint32_t>(axis));
}

// The axis count is clamped, so -1 becomes 0 and 12 becomes 8. All the ranges are filled, even
// those of axes the device lacks, so none is left uninitialised.
BasicDevice::BasicDevice(DataFormat accepted, int axisCount)
    : accepted_(accepted), axisCount_(axisCount < 0 ? 0 : (axisCount > MAX_AXES ? MAX_AXES : axisCount)) {
  for (int i = 0; i < MAX_AXES; ++i) {
    axisMin_[i] = DEFAULT_AXIS_MIN;
    axisMax_[i] = DEFAULT_AXIS_MAX;
  }
}

DiResult BasicDevice::GetCapabilities(DeviceCaps* caps) {
  // The caller must fill in size beforehand; the reset below wipes it, which is why it is set
  // again.
  if (caps == nullptr || caps->size != sizeof(DeviceCaps)) return DIERR_INVALIDPARAM;
  *caps = DeviceCaps{};
  caps->size = sizeof(DeviceCaps);
  caps->flags = 1;  // attached
  caps->axes = static_cast<uint32_t>(axisCount_);
  FillCaps(*caps);
  return DI_OK;
}

DiResult BasicDevice::EnumObjects(EnumObjectsCallback callback, void* context, uint32_t flags) {
  if (callback == nullptr) return DIERR_INVALIDPARAM;
  // Only axes are enumerated; a request without the axis bit succeeds without a callback.
  if ((flags & DIDFT_AXIS) == 0) return DI_OK;
  for (int i = 0; i < axisCount_; ++i) {
    // Lives for one pass of the loop, so the callback must copy what it wants to keep.
    DeviceObjectInstance object;
    object.type = AxisType(i);
    object.ofs = AxisOffset(i);
    if (callback(&object, context) == DIENUM_STOP) break;
  }
  return DI_OK;
}

DiResult BasicDevice::SetDataFormat(DataFormat format) {
  if (acquired_) return DIERR_ACQUIRED;
  if (format != accepted_) return DIERR_INVALIDPARAM;
  format_ = format;
  return DI_OK;
}

DiResult BasicDevice::SetCooperativeLevel(CoopWindow window, uint32_t flags) {
  const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
  const bool nonExclusive = (flags & DISCL_NONEXCLUSIVE) != 0;
  const bool foreground = (flags & DISCL_FOREGROUND) != 0;
  const bool background = (flags & DISCL_BACKGROUND) != 0;
  // Equal values mean both or neither flag of a pair was given. Exclusive with foreground passes;
  // exclusive alone fails, since foreground and background are both false.
  if (exclusive == nonExclusive || foreground == background) return DIERR_INVALIDPARAM;
  if (acquired_) return DIERR_ACQUIRED;
  window_ = window;
  coopFlags_ = flags;
  return DI_OK;
}

DiResult BasicDevice::SetProperty(PropertyId id, const PropDword& value) {
  if (value.header.how != DIPH_DEVICE || value.header.obj != 0) return DIERR_INVALIDPARAM;
  if (acquired_) return DIERR_ACQUIRED;
  switch (id) {
    case PropertyId::BufferSize:
      bufferSize_ = value.data;
      return DI_OK;
    case PropertyId::AxisMode:
      if (value.data != DIPROPAXISMODE_ABS && value.data != DIPROPAXISMODE_REL) return DIERR_INVALIDPARAM;
      axisMode_ = value.data;
      return DI_OK;
    // A range needs two values and goes through the PropRange overload.
    case PropertyId::Range:
      break;
  }
  return DIERR_INVALIDPARAM;
}

DiResult BasicDevice::SetProperty(PropertyId id, const PropRange& value) {
  if (id != PropertyId::Range || value.min >= value.max) return DIERR_INVALIDPARAM;
  if (acquired_) return DIERR_ACQUIRED;
  bool found = false;
  for (int i = 0; i < axisCount_; ++i) {
    const bool match = value.header.how == DIPH_DEVICE ||
                       (value.header.how == DIPH_BYID && value.header.obj == AxisType(i)) ||
                       (value.header.how == DIPH_BYOFFSET && value.header.obj == AxisOffset(i));
    if (match) {
      axisMin_[i] = value.min;
      axisMax_[i] = value.max;
      found = true;
    }
  }
  // Addressing the whole device succeeds even with no axes, while an id or offset must match an
  // existing axis.
  if (value.header.how == DIPH_DEVICE) return DI_OK;
  return found ? DI_OK : DIERR_OBJECTNOTFOUND;
}

DiResult BasicDevice::Acquire() {
  if (format_ == DataFormat::None) return DIERR_INVALIDPARAM;
  // Tested before acquired_, so a foreground device whose window is in the background gets this
  // error even if it is still marked as acquired.
  if ((coopFlags_ & DISCL_FOREGROUND) != 0 && !IsForeground()) return DIERR_OTHERAPPHASPRIO;
  if (acquired_) return DI_NOEFFECT;
  acquired_ = true;
  lost_ = false;
  return DI_OK;
}

DiResult BasicDevice::Unacquire() {
  // Cleared before the early return: a lost device is already unacquired, and this turns its later
  // answers from DIERR_INPUTLOST into DIERR_NOTACQUIRED.
  lost_ = false;
  if (!acquired_) return DI_NOEFFECT;
  acquired_ = false;
  return DI_OK;
}

DiResult BasicDevice::CheckAcquired() {
  if (acquired_ && (coopFlags_ & DISCL_FOREGROUND) != 0 && !IsForeground()) {
    acquired_ = false;
    lost_ = true;
  }
  // The loss sticks: regaining the foreground does not clear it, only Acquire or Unacquire does.
  if (lost_) return DIERR_INPUTLOST;
  return acquired_ ? DI_OK : DIERR_NOTACQUIRED;
}

DiResult BasicDevice::Poll() {
  const DiResult result = CheckAcquired();
  if (DiFailed(result)) return result;
  if (!NeedsPoll()) return DI_NOEFFECT;
  Refresh();
  return DI_OK;
}

DiResult BasicDevice::GetDeviceState(uint32_t size, void* data) {
  // The size must match the format's record exactly, because ReadState gets the pointer without a
  // length.
  if (data == nullptr || format_ == DataFormat::None || size != StateSize(format_)) return DIERR_INVALIDPARAM;
  const DiResult result = CheckAcquired();
  if (DiFailed(result)) return result;
  ReadState(data);
  return DI_OK;
}

// Works in 64 bits because the span times 65535 can overflow 32. Adding half the divisor rounds to
// nearest, as scaled is never negative for a raw value in range. With a range of -1000..1000, raw
// -32768 gives -1000, raw 0 gives -1000 + 1000 = 0, and raw 32767 gives 1000.
int32_t BasicDevice::MapAxis(int axis, int32_t raw) const {
  const int64_t span = static_cast<int64_t>(axisMax_[axis]) - axisMin_[axis];
  const int64_t scaled = (static_cast<int64_t>(raw) + 32768) * span;
  return static_cast<int32_t>(axisMin_[axis] + (scaled * 2 + 65535) / (2 * 65535));
}

}  // namespace plat
