#pragma once
// What the tool's pad and keyboard share: the data format, the cooperative dialog and the
// foreground acquisition rules (Acquire fails while the dialog is not active; a device that was
// acquired and lost the foreground answers DIERR_INPUTLOST once, then DIERR_NOTACQUIRED).
#include <memory>

#include "platform/input/Input.h"
#include "platform/input/tool/ToolWindow.h"

namespace plat::tool {

class ToolDevice : public InputDevice {
 public:
  explicit ToolDevice(DataFormat format) : expectedFormat_(format) {}

  DiResult SetDataFormat(DataFormat format) override;
  DiResult SetCooperativeLevel(CoopWindow window, uint32_t flags) override;
  DiResult Acquire() override;
  DiResult Unacquire() override;

 protected:
  // DI_OK while acquired and in the foreground; the failure to answer otherwise.
  DiResult CheckAcquired();
  const ToolWindow* Window() const { return window_.get(); }

 private:
  DataFormat expectedFormat_;
  DataFormat format_ = DataFormat::None;
  std::shared_ptr<ToolWindow> window_;
  bool acquired_ = false;
  bool lost_ = false;
};

}  // namespace plat::tool
