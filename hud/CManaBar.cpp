/*
 * Regenerates, drains and draws the familiar's energy. CManaBar01 to CManaBar03 pass their own
 * regeneration, cap and horizontal offset to the shared MoveBar, Pass2Bar and DrawBar. The energy
 * itself lives in the game status, where other tasks can change it, so MoveBar compares it with
 * the value it left last time. MoveBar also ends the full-gauge mode when the energy runs out.
 */
#include "hud/CManaBar.h"

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"

namespace {

constexpr uint16_t BAR_FRAME_RECT = 30;
constexpr uint16_t BAR_RECT = 31;
constexpr uint16_t FAMILIAR_ICON_RECT = 176;

// The cap of a familiar the bar classes exist for (0 to 2).
int32_t CapOf(int32_t familiar) {
  int32_t cap = 0;
  FamiliarEnergyCap(familiar, cap);
  return cap;
}

}  // namespace

CManaBar::CManaBar(const ManaBarParams& record) : params(record) {}

ManaBarParams* CManaBar::GetParams() { return &params; }

void CManaBar::MoveBar(FrameArgs* args, int32_t regeneration, int32_t cap) {
  ++params.frameCounter;
  SlideOffBottom(params.y, ShipLow(args), 4.0f, HUD_SCREEN_HEIGHT + params.size + params.height, 2.0f,
                 params.homeY);

  GameStatus& status = *args->status;
  // Energy below last frame's value means some was spent, and regeneration skips that frame. With
  // lastEnergy 5000, a drop to 4800 adds nothing now; if no more is spent, it resumes next frame.
  if (status.familiarEnergy >= params.lastEnergy) {
    // Added in 64 bits so that an energy near the top of the range cannot wrap.
    const int64_t energy = static_cast<int64_t>(status.familiarEnergy) + regeneration;
    status.familiarEnergy = energy > cap ? cap : static_cast<int32_t>(energy);
  }
  if (status.fullGaugeMode) {
    // Regeneration still applies during the mode, so the net loss in a frame without spending is
    // the drain less the regeneration.
    status.familiarEnergy -= FULL_GAUGE_DRAIN;
    if (status.familiarEnergy <= 0) {
      // The mode ends with a full bar rather than an empty one.
      status.familiarEnergy = cap;
      status.fullGaugeMode = 0;
    }
  }
  // Stored after the drain, so that the drain itself is not taken for spending next frame.
  params.lastEnergy = status.familiarEnergy;
}

void CManaBar::Pass2Bar(FrameArgs* args, int32_t cap) {
  GameStatus& status = *args->status;
  // Catches energy raised above the cap since Move.
  if (status.familiarEnergy > cap) status.familiarEnergy = cap;
  FollowParent(args);
}

void CManaBar::DrawBar(FrameArgs* args, int32_t cap, float offsetX) {
  GameStatus& status = *args->status;
  // Comes before the drawCache check, so the cap holds even when nothing is drawn, and the share
  // below cannot exceed the full bar.
  if (status.familiarEnergy > cap) status.familiarEnergy = cap;
  if (!args->drawCache) return;
  CDrawCache& cache = *args->drawCache;
  const float r = static_cast<float>(status.familiarEnergy) * (1.0f / static_cast<float>(cap));
  const float x = params.x + offsetX;
  const float y = WrapY(params.y, params.height);

  SpriteItem shadow = HudSprite(HUD_FAMILIAR_SLOT, BAR_FRAME_RECT, x + 4.0f, y + 4.0f);
  shadow.alpha = 160;
  shadow.color = 0;
  cache.AddSprite(shadow, DRAW_SPRITE);
  cache.AddSprite(HudSprite(HUD_FAMILIAR_SLOT, BAR_FRAME_RECT, x, y - 1.0f), DRAW_SPRITE);

  SpriteItem bar = HudSprite(HUD_FAMILIAR_SLOT, BAR_RECT, x, y - 1.0f);
  const uint32_t frame = static_cast<uint32_t>(params.frameCounter);
  if (status.fullGaugeMode) {
    bar.color = 0xFF00B0;
    // Counts down from 255 to 7, opposite to the wave outside the mode.
    bar.wavePhase = static_cast<uint8_t>(255 - (frame % 32) * 8);
  } else if (r == 1.0f) {
    bar.color = 0xFFEE00;
    bar.wavePhase = static_cast<uint8_t>((frame % 32) * 8);
  } else {
    bar.color = 0x2AFF71;
    // At 30% or less the wave takes 64 frames instead of 32, so a low bar moves at half speed.
    bar.wavePhase = static_cast<uint8_t>(r > 0.3f ? (frame % 32) * 8 : (frame % 64) * 4);
  }
  cache.AddSpritePart(bar, DRAW_WAVE_SPRITE, r);

  // Placed from params.x without offsetX, so the icon sits at the same spot for each bar class.
  cache.AddSprite(HudSprite(HUD_SYSTEM_SLOT, FAMILIAR_ICON_RECT, params.x - 150.0f, y + 4.0f), DRAW_SPRITE);
}

// This bar regenerates 130 a frame, but only 110 during the full-gauge mode, the rate the other
// two use throughout.
void CManaBar01::Move(FrameArgs* args) { MoveBar(args, args->status->fullGaugeMode ? 110 : 130, CapOf(0)); }
void CManaBar01::Pass2(FrameArgs* args) { Pass2Bar(args, CapOf(0)); }
void CManaBar01::Draw(FrameArgs* args) { DrawBar(args, CapOf(0), -18.0f); }

void CManaBar02::Move(FrameArgs* args) { MoveBar(args, 110, CapOf(1)); }
void CManaBar02::Pass2(FrameArgs* args) { Pass2Bar(args, CapOf(1)); }
void CManaBar02::Draw(FrameArgs* args) { DrawBar(args, CapOf(1), 2.0f); }

void CManaBar03::Move(FrameArgs* args) { MoveBar(args, 110, CapOf(2)); }
void CManaBar03::Pass2(FrameArgs* args) { Pass2Bar(args, CapOf(2)); }
void CManaBar03::Draw(FrameArgs* args) { DrawBar(args, CapOf(2), -24.0f); }
