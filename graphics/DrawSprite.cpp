// Sprite quads: the card geometry and the two sprite routines.
#include "graphics/BlendMode.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "graphics/CardProjection.h"
#include "graphics/DrawCommand.h"
#include "graphics/SpriteVertex.h"

using namespace plat;

namespace {

// The item's alpha replaces the top byte of its colour: alpha 128 with 0xFFFF0000 gives
// 0x80FF0000.
uint32_t VertexColor(const SpritePayload& p) { return static_cast<uint32_t>(p.alpha) << 24 | (p.color & 0xFFFFFF); }

// Shared body of both sprite routines, which differ in the texture and in how an opaque blend is
// set. The vertex format and blend states are set before the size test, so even an empty sprite
// changes them.
void DrawQuad(Device* device, CTextureBase* object, const DrawCommand& command, Texture* with,
              OpaqueVariant opaque) {
  const SpritePayload& p = command.sprite;
  device->SetFVF(SPRITE_FVF);
  SetBlendStates(device, p.blendMode, opaque);
  // A sprite without size (scale 0, empty rectangle) draws nothing.
  if (SpriteCardSize(p.x, p.y, p.rect, p.scaleX, p.scaleY).distance == 0.0f) return;
  SpriteVertex vertices[4];
  object->BuildSpriteVertices(command, vertices, VertexColor(p));
  device->SetTexture(0, with);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(SpriteVertex));
}

}  // namespace

void CTextureBase::DrawSprite(const DrawCommand& command) {
  DrawQuad(owner->device, this, command, texture, OpaqueVariant::FactorsOneZero);
}

// Only the bound texture is replaced: the texture coordinates still come from this object's
// imageInfo, so the rectangle is measured against this object's image size.
void CTextureBase::DrawSpriteWithTexture(const DrawCommand& command, Texture* with) {
  DrawQuad(owner->device, this, command, with, OpaqueVariant::BlendingOff);
}

void CTextureBase::BuildSpriteVertices(const DrawCommand& command, SpriteVertex* out, uint32_t color) {
  const SpritePayload& p = command.sprite;
  const float w = static_cast<float>(imageInfo.Width);
  const float h = static_cast<float>(imageInfo.Height);
  const float left = static_cast<float>(p.rect.left);
  const float top = static_cast<float>(p.rect.top);
  const float right = static_cast<float>(p.rect.right);
  const float bottom = static_cast<float>(p.rect.bottom);
  float uL, vT, uR, vB;
  // Smooth blends pull the edges in by half a texel, so that filtering does not mix in
  // neighbouring sprites. For texels 32 to 64 of a 256 wide image, u runs from 32.5/256 to
  // 63.5/256 instead of 0.125 to 0.25.
  if (IsSmoothBlend(p.blendMode)) {
    uL = (left + 0.5f) / w;
    vT = (top + 0.5f) / h;
    uR = (right - 0.5f) / w;
    vB = (bottom - 0.5f) / h;
  } else {
    uL = left / w;
    vT = top / h;
    uR = right / w;
    vB = bottom / h;
  }

  const CardSize size = SpriteCardSize(p.x, p.y, p.rect, p.scaleX, p.scaleY);
  // Corners go top-left, top-right, bottom-left, bottom-right, the zigzag a triangle strip needs;
  // u and v below follow the same order.
  const float cornerX[4] = {-size.halfW, size.halfW, -size.halfW, size.halfW};
  const float cornerY[4] = {-size.halfH, -size.halfH, size.halfH, size.halfH};
  const float u[4] = {uL, uR, uL, uR};
  const float v[4] = {vT, vT, vB, vB};
  const CardRotation rotation = MakeCardRotation(p.rotX, p.rotY, p.rotZ);
  for (int i = 0; i < 4; ++i) {
    const CardPoint point = ProjectCardPoint(rotation, size.cx, size.cy, size.distance, cornerX[i], cornerY[i]);
    out[i] = SpriteVertex{point.x, point.y, SPRITE_Z, point.rhw, color, u[i], v[i]};
  }
}
