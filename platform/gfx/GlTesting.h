#pragma once
// What tests and benchmarks may ask of the OpenGL device beyond the device interface.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Device.h"

namespace plat::gfx {

// Size of the hidden window a device makes when it is created without a game window.
void SetOwnWindowSize(int width, int height);
// The window's picture as Present would show it (0xAARRGGBB, rows top first).
HRESULT ReadWindowPixels(Device* device, const RECT& rect, uint32_t* out);
// Draw calls that reached OpenGL since the device was made.
uint64_t GlDrawCalls(Device* device);

struct CapturedDraw;
// What reached OpenGL between BeginCapture and EndCapture: each draw call's states, target and
// vertices. It holds references to the textures and targets it names.
class CapturedFrame {
 public:
  CapturedFrame();
  ~CapturedFrame();
  CapturedFrame(const CapturedFrame&) = delete;
  CapturedFrame& operator=(const CapturedFrame&) = delete;
  std::vector<CapturedDraw> draws;
};
void BeginCapture(Device* device);
// Null when the device is not the OpenGL device or no capture was begun.
std::shared_ptr<CapturedFrame> EndCapture(Device* device);
// Draws a capture again straight from its vertices, the states sent only where they change: the
// renderer's limit for the same picture. Returns the OpenGL draw calls it made.
uint64_t ReplayCapture(Device* device, const CapturedFrame& frame);

}  // namespace plat::gfx
