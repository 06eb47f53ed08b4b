/*
 * Shows the running combo and also drives its state in the game status. While comboTimer is above
 * zero, Move counts it down, copies the hit count and fades the display in; at zero it clears the
 * combo and fades the display out. Draw reads the live timer for the bar and the bounce of the
 * number, but takes the number itself from the copy in params.
 */
#include "hud/CComboBar.h"

#include <cstdio>

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"

namespace {

constexpr uint16_t COMBO_LABEL_RECT = 177;
constexpr uint16_t COMBO_FRAME_RECT = 179;
constexpr uint16_t COMBO_TIMER_RECT = 180;

}  // namespace

CComboBar::CComboBar(const ComboBarParams& record) : params(record) {}

void CComboBar::Move(FrameArgs* args) {
  SlideOffTop(params.y, ShipLow(args) || ShipHigh(args), 5.5f, -32.0f, 2.0f, params.homeY);

  GameStatus& status = *args->status;
  if (status.comboTimer > 0) {
    --status.comboTimer;
    // The copy outlives the reset of comboCount, so the last count stays readable during the
    // fade-out.
    params.shownCount = status.comboCount;
    // The limit keeps alpha within a byte: 246 becomes 254, while 247 and above stay put.
    if (params.alpha < 247) params.alpha += 8;
    if (params.scaleX > 1.0f)
      params.scaleX -= 0.1f;
    else
      params.scaleX = 1.0f;
    if (params.scaleY > 1.0f)
      params.scaleY -= 0.1f;
    else
      params.scaleY = 1.0f;
  } else {
    status.comboCount = 0;
    // Alpha is unsigned, so values of 4 or less go straight to 0 instead of wrapping.
    if (params.alpha > 4) {
      params.alpha -= 4;
    } else {
      params.alpha = 0;
      // Set only once the display is invisible: the next combo starts three times as wide and
      // shrinks by 0.1 a frame.
      params.scaleX = 3.0f;
      params.scaleY = 1.0f;
    }
  }
}

void CComboBar::Pass2(FrameArgs* args) { FollowParent(args); }

void CComboBar::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  CDrawCache& cache = *args->drawCache;
  const GameStatus& status = *args->status;
  const float x = params.x;
  const float y = params.y;
  const auto a = static_cast<uint8_t>(params.alpha);
  const float sx = params.scaleX;
  const float sy = params.scaleY;
  auto scaled = [&](uint16_t rect, float px, float py, uint8_t alpha) {
    SpriteItem item = HudSprite(HUD_SYSTEM_SLOT, rect, px, py);
    item.alpha = alpha;
    item.scaleX = sx;
    item.scaleY = sy;
    return item;
  };

  cache.AddSprite(scaled(COMBO_LABEL_RECT, x - 73.0f, y + 27.0f, a), DRAW_SPRITE);
  cache.AddSprite(scaled(COMBO_FRAME_RECT, x + 3.0f, y + 27.0f, static_cast<uint8_t>(a / 2)), DRAW_SPRITE);
  cache.AddSprite(scaled(COMBO_FRAME_RECT, x, y + 24.0f, a), DRAW_SPRITE);
  // The bar shows the timer's share of 180 frames: 90 left draws half of it.
  cache.AddSpritePart(scaled(COMBO_TIMER_RECT, x, y + 24.0f, 255), DRAW_SPRITE,
                      static_cast<float>(status.comboTimer) * (1.0f / 180.0f));

  SpriteItem hit = scaled(0, x + 16.0f, y + 12.0f, a);
  hit.blendMode = 6;
  hit.scaleX = 0.45f * sx;
  hit.scaleY = 0.45f * sy;
  AddGlyphs(args, "HIT", hit, 12.0f);

  const float t = static_cast<float>(status.comboTimer) / 180.0f;
  // Lifts the number while over 80% of the time is left: 25.6 pixels at 180 frames, falling to 0
  // at 144.
  const float lift = t > 0.8f ? (t - 0.8f) * 128.0f : 0.0f;
  char text[16];
  std::snprintf(text, sizeof(text), "%4d", params.shownCount);
  SpriteItem count = scaled(0, x - 90.0f, y + 4.0f - lift, a);
  count.blendMode = 6;
  AddGlyphs(args, text, count, 28.0f);
}

ComboBarParams* CComboBar::GetParams() { return &params; }
