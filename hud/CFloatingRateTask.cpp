/*
 * Shows a rising multiplier built from two caption pieces and a row of digits. Move advances the
 * float and fade, ends the task when FloatUpAndFade reports true, and swaps the blend mode for
 * Draw.
 */
#include "hud/CFloatingRateTask.h"

#include <cstdio>

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/FloatingText.h"
#include "hud/HudSprite.h"

namespace {

constexpr uint16_t RATE_LEFT_RECT = 377;
constexpr uint16_t RATE_RIGHT_RECT = 378;
// The multiplier's own glyph set: the digit 0 is rect 379.
constexpr int32_t RATE_GLYPH_OFFSET = 331;

}  // namespace

CFloatingRateTask::CFloatingRateTask(const FloatingRateParams& record) : params(record) {}

void CFloatingRateTask::Move(FrameArgs*) {
  if (FloatUpAndFade(params.y, params.alpha, params.age)) dead = 1;
  // Mode 1 becomes 2 and any other value becomes 1, so the two alternate every frame.
  params.blendMode = params.blendMode == 1 ? 2 : 1;
}

void CFloatingRateTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CFloatingRateTask::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  CDrawCache& cache = *args->drawCache;
  SpriteItem item = HudSprite(HUD_SYSTEM_SLOT, RATE_LEFT_RECT, params.x - 60.0f, params.y);
  item.layer = 3;
  item.blendMode = params.blendMode;
  item.alpha = static_cast<uint8_t>(params.alpha);
  cache.AddSprite(item, DRAW_SPRITE);
  // The same item is reused from here on, so layer, blend mode and alpha match across all pieces.
  item.rectIndex = RATE_RIGHT_RECT;
  item.x = params.x;
  cache.AddSprite(item, DRAW_SPRITE);

  char text[16];
  std::snprintf(text, sizeof(text), "%i", params.value);
  for (int i = 0; text[i] != '\0'; ++i) {
    // The offset is added to the character code: '0' is 48 and gives rect 379, '7' gives 386.
    item.rectIndex = static_cast<uint16_t>(static_cast<unsigned char>(text[i]) + RATE_GLYPH_OFFSET);
    item.x = params.x + 12.0f + 17.0f * static_cast<float>(i);
    cache.AddSprite(item, DRAW_SPRITE);
  }
}

FloatingRateParams* CFloatingRateTask::GetParams() { return &params; }
