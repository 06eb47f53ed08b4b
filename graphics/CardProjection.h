#pragma once
// The perspective shared by sprites, outlines and wave sprites: a flat card turned about its
// centre and seen from a distance of four times its larger half size.
#include "platform/gfx/Types.h"

// One angle unit (1/4096 of a turn) in radians, negated: positive angles turn toward +y up.
inline constexpr float ANGLE_TO_RADIANS = -0.0015339808f;

// Centre, half sizes and viewing distance of a card. A distance of 0 (no size) draws nothing.
struct CardSize {
  float cx, cy;
  float halfW, halfH;
  float distance;
};

// The size of a source rectangle scaled about (x, y), as the screen edges give it.
CardSize SpriteCardSize(float x, float y, const plat::RECT& rect, float scaleX, float scaleY);

// Rotation about z, then x, then y (row vectors), angles in 1/4096 of a turn.
struct CardRotation {
  float m[3][3];
};
CardRotation MakeCardRotation(float rotX, float rotY, float rotZ);

// Screen position and rhw of a point (px, py, 0) relative to the centre.
struct CardPoint {
  float x, y, rhw;
};
// A distance of 0 gives the unturned point with rhw 1.
CardPoint ProjectCardPoint(const CardRotation& rotation, float cx, float cy, float distance, float px, float py);
