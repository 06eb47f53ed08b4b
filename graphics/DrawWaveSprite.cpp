// Wave sprites: a sprite cut into 256 vertical slices whose brightness follows a travelling wave.
#include <cstdlib>

#include "graphics/BlendMode.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "graphics/CardProjection.h"
#include "graphics/DrawCommand.h"
#include "graphics/SpriteVertex.h"
#include "stage/chars/Angles.h"

using namespace plat;

namespace {

// Number of vertex columns; each has a lower and an upper vertex, so 512 vertices form 510
// triangles.
constexpr int WAVE_SLICES = 256;
constexpr int WAVE_VERTICES = 2 * WAVE_SLICES;

// Half sizes of the wave sprite and its viewing distance (0: no size).
struct WaveSize {
  float halfW, halfH, distance;
};

// Follows the distance rule of SpriteCardSize, four times the larger half size, but takes the half
// sizes straight from the rectangle without going through screen edges.
WaveSize WaveSizeOf(const SpritePayload& p) {
  const float rw = static_cast<float>(static_cast<int64_t>(p.rect.right) - p.rect.left);
  const float rh = static_cast<float>(static_cast<int64_t>(p.rect.bottom) - p.rect.top);
  WaveSize size{rw * 0.5f * p.scaleX, rh * 0.5f * p.scaleY, 0.0f};
  size.distance = size.halfW > size.halfH ? 4.0f * size.halfW : 4.0f * size.halfH;
  return size;
}

// Scales one 8-bit channel and puts it back in its place, so the results can be joined with OR.
// For 0xFF8040 with shift 8 and s 0.5, channel 0x80 becomes 0x40 and the result is 0x4000.
uint32_t ScaleChannel(uint32_t color, int shift, float s) {
  const uint32_t channel = (color >> shift) & 0xFF;
  return (static_cast<uint32_t>(TruncToInt32(static_cast<float>(channel) * s)) & 0xFF) << shift;
}

}  // namespace

// The format and blend states are set even when the sprite has no size and nothing is drawn.
void CTextureBase::DrawWaveSprite(const DrawCommand& command) {
  const SpritePayload& p = command.sprite;
  Device* device = owner->device;
  device->SetFVF(SPRITE_FVF);
  SetBlendStates(device, p.blendMode, OpaqueVariant::FactorsOneZero);
  // Without a size there is nothing to draw.
  if (WaveSizeOf(p).distance == 0.0f) return;
  const uint32_t color = static_cast<uint32_t>(p.alpha) << 24 | (p.color & 0xFFFFFF);
  SpriteVertex vertices[WAVE_VERTICES];
  BuildWaveVertices(vertices, color, p.wavePhase, command);
  device->SetTexture(0, texture);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, WAVE_VERTICES - 2, vertices, sizeof(SpriteVertex));
}

void CTextureBase::BuildWaveVertices(SpriteVertex* out, uint32_t color, uint8_t wavePhase,
                                     const DrawCommand& command) {
  const SpritePayload& p = command.sprite;
  const WaveSize size = WaveSizeOf(p);
  const float w = static_cast<float>(imageInfo.Width);
  const float h = static_cast<float>(imageInfo.Height);
  const float left = static_cast<float>(p.rect.left);
  const float rw = static_cast<float>(static_cast<int64_t>(p.rect.right) - p.rect.left);

  float u[WAVE_SLICES];
  // The factor is about 1/255, so column 0 takes the left edge of the rectangle and column 255 the
  // right edge. The half-texel inset for smooth blends is applied only to v.
  for (int k = 0; k < WAVE_SLICES; ++k) u[k] = (left + static_cast<float>(k) * rw * 0.003921569f) / w;
  float vTop, vBottom;
  if (IsSmoothBlend(p.blendMode)) {
    vTop = (static_cast<float>(p.rect.top) + 0.5f) / h;
    vBottom = (static_cast<float>(p.rect.bottom) - 0.5f) / h;
  } else {
    vTop = static_cast<float>(p.rect.top) / h;
    vBottom = static_cast<float>(p.rect.bottom) / h;
  }

  const CardRotation rotation = MakeCardRotation(p.rotX, p.rotY, p.rotZ);
  // Even j is the lower vertex of column j / 2 and odd j the upper one, the zigzag of a triangle
  // strip. The wave is measured in vertices from 2 * wavePhase: with phase 64, vertex 128 reads
  // table entry 2048 and vertex 384 entry 3072. Over all phases the index stays within 2048 to
  // 4092, so the table must reach that far.
  for (int j = 0; j < WAVE_VERTICES; ++j) {
    const int k = j / 2;
    const bool lower = (j & 1) == 0;
    // Column 0 lies at -halfW and column 128 on the centre line, before the card is turned.
    const float x = static_cast<float>(k) * (2.0f * size.halfW) * 0.00390625f - size.halfW;
    const float y = lower ? size.halfH : -size.halfH;
    const CardPoint point = ProjectCardPoint(rotation, p.x, p.y, size.distance, x, y);
    // About 0.5 at slice `wavePhase`, 1.0 half a wave away.
    const float s = 0.5f * NEG_SIN_TABLE[4 * std::abs(j - 2 * wavePhase) + 2048] + 0.5f;
    // The wave darkens red, green and blue only; the alpha byte passes through unchanged.
    const uint32_t shaded = (color & 0xFF000000u) | ScaleChannel(color, 16, s) | ScaleChannel(color, 8, s) |
                            ScaleChannel(color, 0, s);
    out[j] = SpriteVertex{point.x, point.y, SPRITE_Z, point.rhw, shaded, u[k], lower ? vBottom : vTop};
  }
}
