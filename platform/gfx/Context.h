#pragma once
// Threads that share the device: a thread that is about to wait for another thread's drawing,
// or is done with the device, lets go of the OpenGL context it may still hold between calls.
#include "platform/gfx/Device.h"

namespace plat {

// Nothing happens when the thread does not hold the context or the device is not OpenGL.
void LetGoOfContext(Device* device);

}  // namespace plat
