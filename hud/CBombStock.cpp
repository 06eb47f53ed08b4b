/*
 * Draws one icon per bomb in the game status beside a fixed label. Move shifts only params.y,
 * Pass2 follows the parent, and Draw turns that y into a screen position through WrapY without
 * storing it.
 */
#include "hud/CBombStock.h"

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"

namespace {

constexpr uint16_t BOMB_ICON_RECT = 172;
constexpr uint16_t BOMB_LABEL_RECT = 178;

}  // namespace

CBombStock::CBombStock(const BombStockParams& record) : params(record) {}

void CBombStock::Move(FrameArgs* args) {
  SlideOffBottom(params.y, ShipLow(args), 4.0f, HUD_SCREEN_HEIGHT + params.sizeA + params.sizeB, 2.0f,
                 params.homeY);
}

void CBombStock::Pass2(FrameArgs* args) { FollowParent(args); }

void CBombStock::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  // The wrapped y stays local, so the slide in Move goes on from the unwrapped value.
  const float y = WrapY(params.y, params.sizeB);
  args->drawCache->AddSprite(HudSprite(HUD_SYSTEM_SLOT, BOMB_LABEL_RECT, params.x - 49.0f, y + 4.0f), DRAW_SPRITE);
  for (int32_t i = 0; i < args->status->bombs; ++i) {
    // Icons start one step left of params.x: with x at 100, three bombs land at 82, 100 and 118.
    const float x = params.x + static_cast<float>(i - 1) * 18.0f;
    args->drawCache->AddSprite(HudSprite(HUD_SYSTEM_SLOT, BOMB_ICON_RECT, x, y), DRAW_SPRITE);
  }
}

BombStockParams* CBombStock::GetParams() { return &params; }
