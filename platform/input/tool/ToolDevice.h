#pragma once
// What the tool's pad and keyboard add to the shared device rules: the cooperative window is
// the dialog, and the device is in the foreground while the dialog is the active window.
#include <memory>

#include "platform/input/BasicDevice.h"
#include "platform/input/tool/ToolWindow.h"

namespace plat::tool {

class ToolDevice : public BasicDevice {
 public:
  using BasicDevice::BasicDevice;

  // Fails with DIERR_INVALIDPARAM when the window is not a shown dialog.
  DiResult SetCooperativeLevel(CoopWindow window, uint32_t flags) override;

 protected:
  bool IsForeground() const override { return tracker_ && tracker_->IsActive(); }
  const ToolWindow* Tracker() const { return tracker_.get(); }

 private:
  std::shared_ptr<ToolWindow> tracker_;
};

}  // namespace plat::tool
