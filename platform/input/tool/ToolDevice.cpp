/*
 * Resolves the cooperative window to its tracker before the base class applies its rules; a
 * refused call leaves the earlier tracker in place.
 */
#include "platform/input/tool/ToolDevice.h"

namespace plat::tool {

DiResult ToolDevice::SetCooperativeLevel(CoopWindow window, uint32_t flags) {
  std::shared_ptr<ToolWindow> tracker = TrackToolWindow(window);
  if (!tracker) return DIERR_INVALIDPARAM;
  const DiResult result = BasicDevice::SetCooperativeLevel(window, flags);
  if (DiSucceeded(result)) tracker_ = std::move(tracker);
  return result;
}

}  // namespace plat::tool
