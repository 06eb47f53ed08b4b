#pragma once
// Pre-transformed vertices of the 2D draw routines.
#include <cstdint>

#include "platform/gfx/Types.h"

// x, y, z, rhw, colour, u, v.
struct SpriteVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(SpriteVertex) == 28);
inline constexpr uint32_t SPRITE_FVF = plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE | plat::D3DFVF_TEX1;

// x, y, z, rhw, colour.
struct OutlineVertex {
  float x, y, z, rhw;
  uint32_t color;
};
static_assert(sizeof(OutlineVertex) == 20);
inline constexpr uint32_t OUTLINE_FVF = plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE;

// Depth of every 2D vertex.
inline constexpr float SPRITE_Z = 0.81f;
