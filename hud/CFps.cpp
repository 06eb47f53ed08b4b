/*
 * Displays the application's frame rate and folds its changes into an average in the game status.
 * Move samples the rate and slides the display; Draw prints the last sample.
 */
#include "hud/CFps.h"

#include <cstdio>

#include "core/CApplication.h"
#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"

namespace {

constexpr uint16_t FPS_LABEL_RECT = 341;

}  // namespace

CFps::CFps(const FpsParams& record) : params(record) {}

void CFps::Move(FrameArgs* args) {
  ++params.frameCounter;
  const int32_t rate = args->app ? args->app->framesPerSecond : 0;
  // The average moves only when the rate differs from the last sample, so a steady rate adds
  // nothing more.
  if (rate != params.lastRate) {
    params.lastRate = rate;
    GameStatus& status = *args->status;
    // Each new rate weighs as much as all earlier ones together: an average of 60 and a new rate
    // of 50 give 55.
    status.fpsAverage = (static_cast<float>(rate) + status.fpsAverage) * 0.5f;
  }
  SlideOffTop(params.y, ShipHigh(args), 5.5f, -32.0f, 2.0f, params.homeY);
}

void CFps::Pass2(FrameArgs* args) { FollowParent(args); }

void CFps::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  args->drawCache->AddSprite(HudSprite(HUD_SYSTEM_SLOT, FPS_LABEL_RECT, params.x, params.y + 12.0f), DRAW_SPRITE);
  // Without a positive rate only the label is drawn.
  if (params.lastRate <= 0) return;
  char text[16];
  std::snprintf(text, sizeof(text), "%i", params.lastRate);
  SpriteItem digit = HudSprite(HUD_SYSTEM_SLOT, 0, params.x - 6.0f, params.y);
  digit.layer = 3;
  digit.blendMode = 6;
  digit.alpha = 224;
  digit.scaleX = digit.scaleY = 0.5f;
  AddGlyphs(args, text, digit, 16.0f);
}
