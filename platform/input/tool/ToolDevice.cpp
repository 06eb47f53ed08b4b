#include "platform/input/tool/ToolDevice.h"

namespace plat::tool {

DiResult ToolDevice::SetDataFormat(DataFormat format) {
  if (format != expectedFormat_) return DIERR_INVALIDPARAM;
  if (acquired_) return DIERR_GENERIC;  // DIERR_ACQUIRED in DirectInput
  format_ = format;
  return DI_OK;
}

DiResult ToolDevice::SetCooperativeLevel(CoopWindow window, uint32_t flags) {
  if ((flags & DISCL_EXCLUSIVE) != 0 || (flags & DISCL_FOREGROUND) == 0) return DIERR_UNSUPPORTED;
  std::shared_ptr<ToolWindow> tracked = TrackToolWindow(window);
  if (!tracked) return DIERR_INVALIDPARAM;
  window_ = std::move(tracked);
  return DI_OK;
}

DiResult ToolDevice::Acquire() {
  if (format_ == DataFormat::None || !window_) return DIERR_INVALIDPARAM;
  if (!window_->IsActive()) return DIERR_OTHERAPPHASPRIO;
  acquired_ = true;
  lost_ = false;
  return DI_OK;
}

DiResult ToolDevice::Unacquire() {
  if (!acquired_) return DI_NOEFFECT;
  acquired_ = false;
  return DI_OK;
}

DiResult ToolDevice::CheckAcquired() {
  if (acquired_ && !window_->IsActive()) {
    acquired_ = false;
    lost_ = true;
  }
  if (lost_) {
    lost_ = false;
    return DIERR_INPUTLOST;
  }
  return acquired_ ? DI_OK : DIERR_NOTACQUIRED;
}

}  // namespace plat::tool
