/*
 * Computes where the points of a flat, rotated card land on the screen. A caller takes centre,
 * half sizes and viewing distance from SpriteCardSize, a matrix from MakeCardRotation, and passes
 * both to ProjectCardPoint for each point. The functions share no state, and a distance of 0 is
 * the sign of an empty card that callers test before drawing.
 */
#include "graphics/CardProjection.h"

#include <cmath>

// The 64-bit subtraction keeps extreme edges from overflowing. A 64 x 32 rectangle at scale 1
// gives half sizes 32 and 16 and a distance of 4 * 32 = 128.
CardSize SpriteCardSize(float x, float y, const plat::RECT& rect, float scaleX, float scaleY) {
  const float hw = static_cast<float>(static_cast<int64_t>(rect.right) - rect.left) * 0.5f * scaleX;
  const float hh = static_cast<float>(static_cast<int64_t>(rect.bottom) - rect.top) * 0.5f * scaleY;
  const float left = x - hw;
  const float top = y - hh;
  const float right = x + hw;
  const float bottom = y + hh;
  CardSize size{};
  size.halfW = (right - left) * 0.5f;
  size.halfH = (bottom - top) * 0.5f;
  size.cx = left + size.halfW;
  size.cy = top + size.halfH;
  size.distance = size.halfW > size.halfH ? 4.0f * size.halfW : 4.0f * size.halfH;
  return size;
}

CardRotation MakeCardRotation(float rotX, float rotY, float rotZ) {
  const float yaw = rotY * ANGLE_TO_RADIANS;
  const float pitch = rotX * ANGLE_TO_RADIANS;
  const float roll = rotZ * ANGLE_TO_RADIANS;
  const float sy = std::sin(yaw), cy = std::cos(yaw);
  const float sp = std::sin(pitch), cp = std::cos(pitch);
  const float sr = std::sin(roll), cr = std::cos(roll);
  CardRotation r{};
  r.m[0][0] = cr * cy + sr * sp * sy;
  r.m[0][1] = sr * cp;
  r.m[0][2] = -cr * sy + sr * sp * cy;
  r.m[1][0] = -sr * cy + cr * sp * sy;
  r.m[1][1] = cr * cp;
  r.m[1][2] = sr * sy + cr * sp * cy;
  r.m[2][0] = cp * sy;
  r.m[2][1] = -sp;
  r.m[2][2] = cp * cy;
  return r;
}

// The third matrix row is not needed because the card has no depth of its own. With distance 128
// and rotY 1024, the point (32, 0) turns to depth 128 + 32 = 160, so its rhw is 0.8. The 0.5 shift
// lines texels up with Direct3D 9 pixel centres.
CardPoint ProjectCardPoint(const CardRotation& r, float cx, float cy, float distance, float px, float py) {
  // Without a size there is no viewer: the flat point (the corners then enclose nothing).
  if (distance == 0.0f) return CardPoint{cx + px - 0.5f, cy + py - 0.5f, 1.0f};
  const float tx = px * r.m[0][0] + py * r.m[1][0];
  const float ty = px * r.m[0][1] + py * r.m[1][1];
  const float tz = px * r.m[0][2] + py * r.m[1][2];
  const float depth = tz + distance;
  return CardPoint{cx + distance * tx / depth - 0.5f, cy + distance * ty / depth - 0.5f, distance / depth};
}
