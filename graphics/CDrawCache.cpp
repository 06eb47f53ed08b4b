/*
 * Queues draw requests by layer and later turns them into drawing calls. The Add functions copy an
 * item into a DrawCommand and append it to its layer; Flush walks one layer, sets the render mode
 * each kind needs and passes the command to the texture, mesh or graphics object. Sprite
 * rectangles are resolved when queued, but textures and meshes are looked up by slot at flush
 * time, so a slot refilled in between draws its new content. Flush does not consume commands:
 * without a Clear, the old ones are drawn again.
 */
#include "graphics/CDrawCache.h"

#include <cstring>
#include <mutex>

#include "core/Log.h"
#include "graphics/CFontTexture.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "graphics/CXFile.h"
#include "stage/chars/Angles.h"

namespace {

// Sprites and outlines tinted by anything but exactly 0xFFFFFF modulate the texture, doubled.
int TintOp(uint32_t color) { return color != 0xFFFFFF ? COLOROP_MODULATE2X : COLOROP_TEXTURE; }

// Shading depends on the slot number alone, so moving a mesh into or out of slot 3 or 6 changes
// how it is rendered.
int ModelRenderMode(int32_t xfileSlot) {
  if (xfileSlot == 3) return RENDER_3D_PLAIN;
  if (xfileSlot == 6) return RENDER_3D_LIT_FOG;
  return RENDER_3D_FOG;
}

}  // namespace

CDrawCache::CDrawCache(CGraphic* owner) : owner(owner) {}

CDrawCache::~CDrawCache() = default;

// The caller passes the centre because AddSprite applies the offset pair and AddSpritePart does
// not. On false, out is untouched and the callers append nothing.
bool CDrawCache::BuildSpritePayload(const SpriteItem& item, DrawKind kind, float x, float y, DrawCommand* out) {
  // The slot table is read directly, as the loading code fills it.
  CTextureBase* object = owner->TextureAt(item.textureSlot);
  if (!object) {
    WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", item.textureSlot);
    return false;
  }
  // A sprite number past the list has no rectangle: the item is not stored.
  if (item.rectIndex >= object->rects.size()) return false;

  out->kind = kind;
  SpritePayload& p = out->sprite;
  // Fields not assigned below, such as wavePhase and the trail points, keep these defaults unless
  // the caller fills them in.
  p = SpritePayload{};
  p.layer = item.layer;
  p.x = x;
  p.y = y;
  p.z = item.z;
  p.width = item.width;
  p.height = item.height;
  p.textureSlot = item.textureSlot;
  p.scaleX = item.scaleX;
  p.scaleY = item.scaleY;
  p.scaleZ = item.scaleZ;
  p.rotX = item.rotX;
  p.rotY = item.rotY;
  p.rotZ = item.rotZ;
  // A copy, so AddSpritePart can narrow it without changing the texture's own list.
  p.rect = object->rects[item.rectIndex];
  p.blendMode = item.blendMode;
  p.alpha = item.alpha;
  p.color = item.color;
  return true;
}

void CDrawCache::Append(uint8_t layer, const DrawCommand& command) {
  // A layer number of 8 or more drops the command silently.
  if (layer < DRAW_LAYER_COUNT) layers[layer].push_back(command);
}

void CDrawCache::AddSprite(const SpriteItem& item, DrawKind kind) {
  DrawCommand command{};
  if (!BuildSpritePayload(item, kind, item.x + item.offsetX, item.y + item.offsetY, &command)) return;
  // Only the strip kinds carry a trail; it is copied in because the item need not live until the
  // flush.
  if (kind == DRAW_LASER_STRIP || kind == DRAW_BEAM_STRIP) {
    std::memcpy(command.sprite.trailX, item.trailX, sizeof(item.trailX));
    std::memcpy(command.sprite.trailY, item.trailY, sizeof(item.trailY));
  }
  Append(item.layer, command);
}

void CDrawCache::AddSpritePart(const SpriteItem& item, DrawKind kind, float ratio) {
  DrawCommand command{};
  if (!BuildSpritePayload(item, kind, item.x, item.y, &command)) return;
  SpritePayload& p = command.sprite;
  p.wavePhase = item.wavePhase;
  // Subtracted in 64 bits so that extreme rectangle edges cannot overflow.
  const float width = static_cast<float>(static_cast<int64_t>(p.rect.right) - p.rect.left);
  // With left 10, right 110 and ratio 0.25, the width is 100 and the new right edge is 35.
  const int32_t newRight = TruncToInt32(static_cast<float>(p.rect.left) + width * ratio);
  // Half the width cut away, in whole pixels: (110 - 35) / 2 = 37. Moving the centre left by this
  // keeps the left edge in place, to within half a pixel, for a sprite drawn unscaled at its
  // rectangle's size.
  const int64_t shift = (static_cast<int64_t>(p.rect.right) - newRight) / 2;
  p.x -= static_cast<float>(shift);
  p.rect.right = newRight;
  Append(item.layer, command);
}

void CDrawCache::AddText(const TextItem& item, DrawKind kind) {
  DrawCommand command{};
  command.kind = kind;
  command.text = item;
  Append(item.layer, command);
}

void CDrawCache::AddRectOutline(const SpriteItem& item, const plat::RECT& rect, DrawKind kind) {
  DrawCommand command{};
  command.kind = kind;
  OutlinePayload& p = command.outline;
  p = OutlinePayload{};
  p.layer = item.layer;
  p.x = item.x + item.offsetX;
  p.y = item.y + item.offsetY;
  p.z = item.z;
  p.width = item.width;
  p.height = item.height;
  p.scaleX = item.scaleX;
  p.scaleY = item.scaleY;
  p.scaleZ = item.scaleZ;
  p.rotX = item.rotX;
  p.rotY = item.rotY;
  p.rotZ = item.rotZ;
  p.rect = rect;
  p.blendMode = item.blendMode;
  p.alpha = item.alpha;
  p.color = item.color;
  Append(item.layer, command);
}

void CDrawCache::AddModel(const ModelItem& item, DrawKind kind) {
  DrawCommand command{};
  command.kind = kind;
  command.model = item;
  Append(item.layer, command);
}

void CDrawCache::Flush(int layer) {
  if (layer < 0 || layer >= DRAW_LAYER_COUNT) return;
  // Keeps Clear from freeing the commands while this loop walks them.
  std::lock_guard guard(lock);
  for (const DrawCommand& command : layers[layer]) {
    // Commands whose slot is empty draw nothing; the lookup has logged it.
    CTextureBase* object = nullptr;
    switch (command.kind) {
      case DRAW_SPRITE:
        if (!owner->GetTexture(command.sprite.textureSlot, &object)) break;
        // Set for each command, since neighbours in a layer may differ in kind or tint.
        owner->SetRenderMode(RENDER_2D, TintOp(command.sprite.color));
        object->DrawSprite(command);
        break;
      case DRAW_MODEL: {
        CXFile* mesh = nullptr;
        if (!owner->GetXFile(command.model.xfileSlot, &mesh)) break;
        owner->SetRenderMode(ModelRenderMode(command.model.xfileSlot), COLOROP_TEXTURE);
        const ModelItem& m = command.model;
        mesh->Draw(&m.view, &m.projection, &m.world, m.scrollU, m.scrollV, m.blend, m.alpha, m.color);
        break;
      }
      case DRAW_RECT_OUTLINE:
        owner->SetRenderMode(RENDER_2D, TintOp(command.outline.color));
        owner->DrawRectOutline(command);
        break;
      case DRAW_LASER_STRIP:
        if (!owner->GetTexture(command.sprite.textureSlot, &object)) break;
        owner->SetRenderMode(RENDER_2D, COLOROP_TEXTURE);
        object->DrawStrip(command, TRAIL_POINTS, 4.0f);
        break;
      case DRAW_TEXT:
        owner->SetRenderMode(RENDER_2D, COLOROP_TEXTURE);
        if (!owner->GetTexture(command.text.fontSlot, &object)) break;
        // A slot that holds no font draws nothing.
        if (auto* font = dynamic_cast<CFontTexture*>(object)) font->DrawText(command);
        break;
      case DRAW_BEAM_STRIP:
        if (!owner->GetTexture(command.sprite.textureSlot, &object)) break;
        owner->SetRenderMode(RENDER_2D, COLOROP_TEXTURE);
        object->DrawBeamStrip(command, TRAIL_POINTS);
        break;
      case DRAW_WAVE_SPRITE:
        if (!owner->GetTexture(command.sprite.textureSlot, &object)) break;
        owner->SetRenderMode(RENDER_2D, COLOROP_MODULATE);
        object->DrawWaveSprite(command);
        break;
      default:
        break;
    }
  }
}

void CDrawCache::Clear() {
  std::lock_guard guard(lock);
  // Swapping with an empty temporary releases the capacity, which clear() would keep.
  for (std::vector<DrawCommand>& commands : layers) std::vector<DrawCommand>().swap(commands);
}
