#pragma once
// One entry of a draw layer: a kind byte and the payload of that kind.
#include <cstdint>

#include "graphics/SpriteItem.h"
#include "platform/gfx/Types.h"

enum DrawKind : uint8_t {
  DRAW_SPRITE = 0,
  DRAW_MODEL = 1,
  DRAW_UNUSED = 2,  // made by no operation
  DRAW_RECT_OUTLINE = 3,
  DRAW_LASER_STRIP = 4,
  DRAW_TEXT = 5,
  DRAW_BEAM_STRIP = 6,
  DRAW_WAVE_SPRITE = 7,
};

// Sprites, strips and wave sprites: the item with its source rectangle in place of the sprite number.
struct SpritePayload {
  uint8_t layer;
  float x, y, z;
  float width, height;
  uint16_t textureSlot;
  float scaleX, scaleY, scaleZ;
  float rotX, rotY, rotZ;
  plat::RECT rect;
  int32_t blendMode;
  uint8_t alpha;
  uint32_t color;
  float trailX[TRAIL_POINTS];
  float trailY[TRAIL_POINTS];
  uint8_t wavePhase;
};

// Rectangle outlines (the hit-box display).
struct OutlinePayload {
  uint8_t layer;
  float x, y, z;
  float width, height;
  float scaleX, scaleY, scaleZ;
  float rotX, rotY, rotZ;
  plat::RECT rect;
  int32_t blendMode;
  uint8_t alpha;
  uint32_t color;
};

struct DrawCommand {
  DrawKind kind;
  union {
    SpritePayload sprite;
    OutlinePayload outline;
    TextItem text;
    ModelItem model;
  };
};

static_assert(sizeof(SpritePayload) == 276);
static_assert(sizeof(DrawCommand) == 280);
