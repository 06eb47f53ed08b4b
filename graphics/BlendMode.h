#pragma once
// The blend modes of sprites, texts, wave sprites and overlays.
#include <cstdint>

namespace plat {
class Device;
}

// 0 opaque, 1 alpha, 2 additive, 3 and 4 multiply, 5 invert, all point sampled;
// 6 to 10 are 1 to 5 with linear filtering.
enum BlendMode : int32_t {
  BLEND_OPAQUE = 0,
  BLEND_ALPHA = 1,
  BLEND_ADD = 2,
  BLEND_MULTIPLY = 3,
  BLEND_MULTIPLY2 = 4,
  BLEND_INVERT = 5,
  BLEND_ALPHA_SMOOTH = 6,
  BLEND_ADD_SMOOTH = 7,
  BLEND_MULTIPLY_SMOOTH = 8,
  BLEND_MULTIPLY2_SMOOTH = 9,
  BLEND_INVERT_SMOOTH = 10,
};

// How mode 0 is sent: A sets the factors ONE / ZERO and leaves blending switched as it is,
// B switches blending off and leaves the factors.
enum class OpaqueVariant { FactorsOneZero, BlendingOff };

// Sends the blend and sampler-0 filter states of a mode. A mode outside 0..10 sends nothing.
void SetBlendStates(plat::Device* device, int32_t mode, OpaqueVariant opaque);

// Modes 6 to 10: linear filtering, texture coordinates half a texel inside the rectangle.
inline bool IsSmoothBlend(int32_t mode) { return mode >= BLEND_ALPHA_SMOOTH && mode <= BLEND_INVERT_SMOOTH; }
