#pragma once
// The rules every device of the game's backends shares: one accepted data format, the
// cooperative level, acquisition (a foreground device cannot be acquired while its window is in
// the background; one that loses the foreground answers DIERR_INPUTLOST until it is acquired
// again or unacquired; one never acquired answers DIERR_NOTACQUIRED), the properties and the
// ranges of its axes. A backend supplies the
// foreground test, the capabilities and the state read.
#include <cstdint>

#include "platform/input/Input.h"

namespace plat {

class BasicDevice : public InputDevice {
 public:
  // Axes of a pad record in order: X, Y, Z, Rx, Ry, Rz, two sliders.
  static constexpr int MAX_AXES = 8;
  // Offset of axis i in JoyState2.
  static uint32_t AxisOffset(int axis);
  // The object type of axis i as EnumObjects reports it.
  static uint32_t AxisType(int axis);

  BasicDevice(DataFormat accepted, int axisCount);

  DiResult GetCapabilities(DeviceCaps* caps) override;
  DiResult EnumObjects(EnumObjectsCallback callback, void* context, uint32_t flags) override;
  DiResult SetDataFormat(DataFormat format) override;
  DiResult SetCooperativeLevel(CoopWindow window, uint32_t flags) override;
  DiResult SetProperty(PropertyId id, const PropDword& value) override;
  DiResult SetProperty(PropertyId id, const PropRange& value) override;
  DiResult Acquire() override;
  DiResult Unacquire() override;
  DiResult Poll() override;
  DiResult GetDeviceState(uint32_t size, void* data) override;

  bool Acquired() const { return acquired_; }
  DataFormat Format() const { return format_; }
  uint32_t CooperativeFlags() const { return coopFlags_; }
  uint32_t AxisMode() const { return axisMode_; }
  uint32_t BufferSize() const { return bufferSize_; }
  int32_t AxisMin(int axis) const { return axisMin_[axis]; }
  int32_t AxisMax(int axis) const { return axisMax_[axis]; }

 protected:
  // Maps a raw axis value of -32768..32767 linearly onto the axis's range, rounded.
  int32_t MapAxis(int axis, int32_t raw) const;
  CoopWindow Window() const { return window_; }
  int AxisCount() const { return axisCount_; }

  // True while the cooperative window is in the foreground.
  virtual bool IsForeground() const = 0;
  // Buttons and hats for the capabilities.
  virtual void FillCaps(DeviceCaps& caps) const = 0;
  // True for a device whose state must be polled (the pad); Poll then refreshes it.
  virtual bool NeedsPoll() const { return false; }
  virtual void Refresh() {}
  // Fills the state record of the accepted format.
  virtual void ReadState(void* data) = 0;

 private:
  // DI_OK while acquired; a foreground device whose window went to the background becomes lost.
  DiResult CheckAcquired();

  DataFormat accepted_;
  int axisCount_;
  DataFormat format_ = DataFormat::None;
  CoopWindow window_ = nullptr;
  uint32_t coopFlags_ = DISCL_BACKGROUND | DISCL_NONEXCLUSIVE;
  uint32_t axisMode_ = DIPROPAXISMODE_ABS;
  uint32_t bufferSize_ = 0;
  int32_t axisMin_[MAX_AXES];
  int32_t axisMax_[MAX_AXES];
  bool acquired_ = false;
  bool lost_ = false;
};

}  // namespace plat
