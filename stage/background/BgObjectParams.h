#pragma once
// The parameter blocks of the background objects, as CBgTask::AddObject builds them from a
// descriptor, and the arithmetic the objects share.
#include <cstdint>

#include "graphics/SpriteItem.h"
#include "platform/gfx/D3DXMath.h"

// An object's own alpha and the fade that steps it.
struct BgObjectFade {
  uint8_t alpha = 0;
  int32_t frames = 0;
  int16_t step = 0;

  // One frame of the fade: while frames remain, the alpha moves by the step unless that would
  // leave 1..255.
  void Run();
};
static_assert(sizeof(BgObjectFade) == 12);

struct SkyDomeParams {
  float pitch = 0.0f;  // 1/4096 of a turn
  float yaw = 0.0f;
  float roll = 0.0f;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float scaleZ = 0.0f;
  BgObjectFade fade;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  ModelItem model;
};
static_assert(sizeof(SkyDomeParams) == 268);

struct InfinityLoopParams : SkyDomeParams {
  float scrollOffset = 0.0f;
  float scrollSpeed = 0.0f;
  float tileLength = 0.0f;
  int32_t tileCount = 0;
};
static_assert(sizeof(InfinityLoopParams) == 284);

struct LensFlareParams {
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float scaleZ = 0.0f;
  ModelItem model;
  float lightX = 0.0f;
  float lightY = 0.0f;
  float lightZ = 0.0f;
  BgObjectFade fade;
};
static_assert(sizeof(LensFlareParams) == 256);

// An angle in 1/4096 of a turn in radians.
inline float BgRadians(float angle) { return angle * 0.0015339808f; }

// Scale, then the object's turn: the world matrix of a dome before its translation.
plat::D3DXMATRIX DomeScaleRotation(const SkyDomeParams& params);
