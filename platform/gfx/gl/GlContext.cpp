/*
 * Lets a caller make an idle OpenGL device give up its context, so that another thread can take
 * it.
 */
#include "platform/gfx/Context.h"
#include "platform/gfx/gl/GlDevice.h"

namespace plat {

void LetGoOfContext(Device* device) {
  if (auto* gl = dynamic_cast<gfx::GlDevice*>(device)) gl->LetGoOfContext();
}

namespace gfx {

void GlDevice::LetGoOfContext() {
  std::lock_guard guard(mutex_);
  // A context can be unbound only by its own thread, and not in the middle of a locked call.
  if (lockDepth_ == 0 && currentThread_ == std::this_thread::get_id()) ReleaseContext();
}

}  // namespace gfx
}  // namespace plat
