#pragma once
// What tests and benchmarks may ask of the OpenGL device beyond the device interface.
#include <cstdint>

#include "platform/gfx/Device.h"

namespace plat::gfx {

// Size of the hidden window a device makes when it is created without a game window.
void SetOwnWindowSize(int width, int height);
// The window's picture as Present would show it (0xAARRGGBB, rows top first).
HRESULT ReadWindowPixels(Device* device, const RECT& rect, uint32_t* out);
// Draw calls that reached OpenGL since the device was made.
uint64_t GlDrawCalls(Device* device);

}  // namespace plat::gfx
