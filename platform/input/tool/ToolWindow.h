#pragma once
// The dialog window the tool's devices cooperate with: whether it is the active window, and the
// keyboard state kept from its key events (cleared when it loses the focus).
#include <cstdint>
#include <memory>

#include "platform/input/Input.h"

namespace plat::tool {

class ToolWindow {
 public:
  virtual ~ToolWindow() = default;
  virtual bool IsActive() const = 0;
  // 256 bytes by DIK code, bit 7 = pressed.
  virtual const uint8_t* Keys() const = 0;
};

// The tracker of a dialog, shared by every device that cooperates with it; nullptr when the
// handle is not a shown dialog.
std::shared_ptr<ToolWindow> TrackToolWindow(CoopWindow window);

}  // namespace plat::tool
