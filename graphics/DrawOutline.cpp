// Rectangle outlines (the hit-box display).
#include "graphics/BlendMode.h"
#include "graphics/CGraphic.h"
#include "graphics/CardProjection.h"
#include "graphics/DrawCommand.h"
#include "graphics/SpriteVertex.h"

using namespace plat;

// Draws the card's border as four lines. The size test wraps only the drawing instead of returning
// early, because the fill mode must go back to solid in either case; later triangles would
// otherwise appear as wireframes.
void CGraphic::DrawRectOutline(const DrawCommand& command) {
  const OutlinePayload& p = command.outline;
  device->SetFVF(OUTLINE_FVF);
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  SetBlendStates(device, p.blendMode, OpaqueVariant::BlendingOff);
  // An outline without size draws nothing.
  if (SpriteCardSize(p.x, p.y, p.rect, p.scaleX, p.scaleY).distance != 0.0f) {
    OutlineVertex vertices[5];
    BuildOutlineVertices(command, vertices, static_cast<uint32_t>(p.alpha) << 24 | (p.color & 0xFFFFFF));
    device->SetTexture(0, nullptr);
    // Four joined lines need five points, so the first corner is repeated at the end.
    device->DrawPrimitiveUP(D3DPT_LINESTRIP, 4, vertices, sizeof(OutlineVertex));
  }
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
}

// Uses the same size, rotation and projection as the sprite quad, so an outline with the same
// position, rectangle, scale and angles lies exactly on the sprite's edges. Half sizes 32 and 16
// start at (-32, -16) and run round the card.
void CGraphic::BuildOutlineVertices(const DrawCommand& command, OutlineVertex* out, uint32_t color) {
  const OutlinePayload& p = command.outline;
  const CardSize size = SpriteCardSize(p.x, p.y, p.rect, p.scaleX, p.scaleY);
  // Top-left, top-right, bottom-right, bottom-left, top-left again.
  const float cornerX[5] = {-size.halfW, size.halfW, size.halfW, -size.halfW, -size.halfW};
  const float cornerY[5] = {-size.halfH, -size.halfH, size.halfH, size.halfH, -size.halfH};
  const CardRotation rotation = MakeCardRotation(p.rotX, p.rotY, p.rotZ);
  for (int i = 0; i < 5; ++i) {
    const CardPoint point = ProjectCardPoint(rotation, size.cx, size.cy, size.distance, cornerX[i], cornerY[i]);
    out[i] = OutlineVertex{point.x, point.y, SPRITE_Z, point.rhw, color};
  }
}
