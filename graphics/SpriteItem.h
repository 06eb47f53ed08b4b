#pragma once
// The records that drawing tasks fill and hand to the draw cache.
#include <cstdint>

#include "platform/gfx/Types.h"

// Points of a laser or beam trail; point 0 is the newest.
inline constexpr int TRAIL_POINTS = 24;

// One sprite, strip, wave sprite or outline as a task describes it.
struct SpriteItem {
  uint8_t layer = 0;  // draw layer 0..7; 8 or more is dropped
  float x = 0.0f;     // centre on the 640 x 480 screen
  float y = 0.0f;
  float z = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  uint16_t textureSlot = 0;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float scaleZ = 0.0f;
  float rotX = 0.0f;  // 1/4096 of a turn
  float rotY = 0.0f;
  float rotZ = 0.0f;
  uint16_t rectIndex = 0;  // sprite number in the slot's rectangle list
  int32_t blendMode = 0;
  uint8_t alpha = 0;
  uint32_t color = 0;  // exactly 0xFFFFFF draws untinted
  float trailX[TRAIL_POINTS] = {};
  float trailY[TRAIL_POINTS] = {};
  float offsetX = 0.0f;  // added to x, y by AddSprite and AddRectOutline
  float offsetY = 0.0f;
  uint8_t wavePhase = 0;
};

// One text: a box centred on (x, y).
struct TextItem {
  uint8_t layer = 0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  int32_t height = 0;
  int32_t width = 0;
  int32_t blendMode = 0;
  uint8_t alpha = 0;
  uint32_t color = 0;
  char text[96] = {};  // NUL-terminated Shift-JIS, at most 95 bytes
  uint16_t fontSlot = 0;
};

// One X-file model.
struct ModelItem {
  uint8_t layer = 0;
  plat::D3DMATRIX view = {};
  plat::D3DMATRIX projection = {};
  plat::D3DMATRIX world = {};
  uint8_t alpha = 0;
  int32_t xfileSlot = 0;
  float scrollU = 0.0f;
  float scrollV = 0.0f;
  int32_t blend = 0;  // ModelBlend
  uint32_t color = 0;
};

static_assert(sizeof(SpriteItem) == 272);
static_assert(sizeof(TextItem) == 136);
static_assert(sizeof(ModelItem) == 220);
