/*
 * Shows the lives as icons and limits the shared count. Move writes the limit back into
 * GameStatus, so other readers see it too, and slides the icons off the top while the ship is near
 * either edge.
 */
#include "hud/CZankiTask.h"

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"

namespace {

constexpr uint16_t LIFE_ICON_RECT = 2;
constexpr int32_t FIRST_ROW_LIVES = 5;

}  // namespace

CZankiTask::CZankiTask(const ZankiParams& record) : params(record) {}

void CZankiTask::Move(FrameArgs* args) {
  GameStatus& status = *args->status;
  if (status.lives > MAX_LIVES) status.lives = MAX_LIVES;
  SlideOffTop(params.y, ShipLow(args) || ShipHigh(args), 5.5f, -32.0f, 2.0f, params.homeY);
}

void CZankiTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CZankiTask::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  for (int32_t i = 0; i < args->status->lives; ++i) {
    const bool firstRow = i < FIRST_ROW_LIVES;
    // Both rows start 40 pixels left of x: icon 0 gives -1 and icon 5 gives 5 - 6 = -1.
    const float x = params.x + static_cast<float>(firstRow ? i - 1 : i - 6) * 40.0f;
    const float y = firstRow ? params.y : params.y + 18.0f;
    SpriteItem icon = HudSprite(HUD_CHARACTER_SLOT, LIFE_ICON_RECT, x, y);
    icon.alpha = 224;
    args->drawCache->AddSprite(icon, DRAW_SPRITE);
  }
}

ZankiParams* CZankiTask::GetParams() { return &params; }
