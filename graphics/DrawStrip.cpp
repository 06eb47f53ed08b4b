// Laser and beam strips: a ribbon along the 24-point trail that fades toward its tail.
#include <cmath>

#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "graphics/StripVertices.h"
#include "stage/chars/Angles.h"

using namespace plat;

namespace {

struct Direction {
  float x, y;
};

// The unit vector of (x, y); a zero vector stays zero, so a segment without length gets no width.
Direction Normalize(float x, float y) {
  const float length = std::sqrt(x * x + y * y);
  if (length == 0.0f) return Direction{0.0f, 0.0f};
  return Direction{x / length, y / length};
}

// Draws the ribbon with additive blending and point sampling, whatever blend mode the command
// holds. Fewer than two points make no segment, and more than TRAIL_POINTS would overrun both the
// trail arrays and the vertex buffer.
void DrawRibbon(CTextureBase* object, const DrawCommand& command, int pointCount, float halfWidth,
                StripShape shape) {
  if (pointCount < 2 || pointCount > TRAIL_POINTS) return;
  SpriteVertex vertices[2 * TRAIL_POINTS];
  BuildStripVertices(*object, command, pointCount, halfWidth, shape, vertices);
  Device* device = object->owner->device;
  device->SetFVF(SPRITE_FVF);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetTexture(0, object->texture);
  // Each point gives two vertices, and a strip has two triangles fewer than vertices: 24 points
  // make 48 vertices and 46 triangles.
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2 * pointCount - 2, vertices, sizeof(SpriteVertex));
}

}  // namespace

// Places two vertices on opposite sides of every trail point. The command's own colour, alpha,
// scale and angles are not used here.
void BuildStripVertices(const CTextureBase& object, const DrawCommand& command, int pointCount, float halfWidth,
                        StripShape shape, SpriteVertex* out) {
  const SpritePayload& p = command.sprite;
  const float w = static_cast<float>(object.imageInfo.Width);
  const float h = static_cast<float>(object.imageInfo.Height);
  // One texel row across the ribbon's width.
  const float u0 = (static_cast<float>(p.rect.left) + 0.5f) / w;
  const float u1 = (static_cast<float>(p.rect.right) - 0.5f) / w;
  const float v = (static_cast<float>(p.rect.top) + 0.5f) / h;

  // Declared outside the loop so that the last point, which has no following segment, can reuse
  // the previous offsets.
  float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f;
  for (int i = 0; i < pointCount; ++i) {
    const float px = p.trailX[i];
    const float py = p.trailY[i];
    // The last point keeps the offsets of the one before it.
    if (i < pointCount - 1) {
      // A laser segment along (3, 4) has direction (0.6, 0.8); with half width 10 the offsets are
      // (-8, 6) and (8, -6), square to it. A beam sees only the sign of the vertical step:
      // downward gives (-10, 0) and (10, 0), and a purely horizontal step gives no width.
      const Direction d = shape == StripShape::Laser ? Normalize(p.trailX[i + 1] - px, p.trailY[i + 1] - py)
                                                     : Normalize(0.0f, p.trailY[i + 1] - py);
      ax = -d.y * halfWidth;
      ay = d.x * halfWidth;
      bx = d.y * halfWidth;
      by = -d.x * halfWidth;
    }
    // Opacity falls linearly from the newest point: of 24 points, point 0 gets 255, point 12 gets
    // 127 and point 23 gets 10, so the tail never quite reaches 0.
    const int alpha = TruncToInt32(255.0f * static_cast<float>(pointCount - i) / static_cast<float>(pointCount));
    const uint32_t color = static_cast<uint32_t>(alpha) << 24 | 0xFFFFFF;
    out[2 * i] = SpriteVertex{px + ax, py + ay, SPRITE_Z, 1.0f, color, u0, v};
    out[2 * i + 1] = SpriteVertex{px + bx, py + by, SPRITE_Z, 1.0f, color, u1, v};
  }
}

void CTextureBase::DrawStrip(const DrawCommand& command, int pointCount, float halfWidth) {
  DrawRibbon(this, command, pointCount, halfWidth, StripShape::Laser);
}

void CTextureBase::DrawBeamStrip(const DrawCommand& command, int pointCount) {
  const plat::RECT& r = command.sprite.rect;
  // Integer division drops the odd texel: a rectangle 33 wide gives a half width of 16.
  const int32_t halfWidth = static_cast<int32_t>((static_cast<int64_t>(r.right) - r.left) / 2);
  DrawRibbon(this, command, pointCount, static_cast<float>(halfWidth), StripShape::Beam);
}
