/*
 * Runs a timed bonus box tied to a boss. Move holds the box still, drops it into place and then
 * counts the remaining frames down, working out the bonus from the share of time left. The box
 * ends in one of two ways: Move sees the time run out and switches the boss's type, or Pass2 sees
 * the boss dead and pays the bonus that the last Move worked out. Draw shows the panel, attack
 * name, bonus and time left.
 */
#include "hud/CBossBombBonus.h"

#include <cstdio>
#include <cstring>

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/BossAttackNames.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CCharTask.h"

namespace {

constexpr uint16_t PANEL_RECT = 345;
constexpr uint16_t ICON_RECT = 176;
constexpr uint16_t CAPTION_RECT = 343;
constexpr int32_t WAIT_FRAMES = 180;
constexpr int32_t DROP_END_FRAME = 210;

SpriteItem PanelSprite(uint16_t rect, float x, float y, int32_t blendMode, float scaleX, float scaleY) {
  SpriteItem item = HudSprite(HUD_SYSTEM_SLOT, rect, x, y);
  item.layer = 6;
  item.blendMode = blendMode;
  item.alpha = 160;
  item.scaleX = scaleX;
  item.scaleY = scaleY;
  return item;
}

TextItem NameText(const char* name, float x, float y, uint8_t alpha, uint32_t color) {
  TextItem item{};
  item.layer = 7;
  item.x = x;
  item.y = y;
  item.z = 1.0f;
  item.height = 16;
  item.width = 192;
  item.blendMode = 1;
  item.alpha = alpha;
  item.color = color;
  // Copies at most size - 1 bytes; the zeroed item supplies the closing NUL when a name fills the
  // field.
  std::strncpy(item.text, name, sizeof(item.text) - 1);
  item.fontSlot = HUD_FONT13_SLOT;
  return item;
}

}  // namespace

CBossBombBonus::CBossBombBonus(const BossBombBonusParams& record, CTaskControlBase* boss) : params(record) {
  parent = TaskRef(boss);
  params.frameCounter = 0;
  // Move divides by total, so it must never be zero.
  if (params.total < 1) params.total = 1;
  params.remaining = params.total;
}

void CBossBombBonus::Move(FrameArgs* args) {
  // Uses the count before this frame's decrement, so the bonus stays at maxBonus through the wait
  // and the drop. With total 3600, remaining 1800 and maxBonus 100000 it is 50000.
  params.bonus = TruncToInt32(static_cast<float>(params.remaining) / static_cast<float>(params.total) *
                              static_cast<float>(params.maxBonus));
  if (params.frameCounter < WAIT_FRAMES) {
    ++params.frameCounter;
  } else if (params.frameCounter < DROP_END_FRAME) {
    // Frames 180 to 209 each move the box 9 pixels, 270 in all; the countdown starts only after
    // that.
    params.y += 9.0f;
    ++params.frameCounter;
  } else {
    --params.remaining;
    auto* boss = dynamic_cast<CCharTask*>(parent.Get());
    // The time-out needs a boss that still resolves to a CCharTask. This path never calls
    // AwardBonus, so running out of time pays nothing.
    if (boss && params.remaining <= 0) {
      dead = 1;
      boss->SetType(args, params.timeoutType);
    }
  }
}

void CBossBombBonus::Pass2(FrameArgs* args) {
  if (parent.IsSet() && parent.Dead() == 1) {
    // A boss taken out of the list without dying ends the box unpaid.
    if (parent.Get()) AwardBonus(args);
    dead = 1;
  }
}

void CBossBombBonus::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  CDrawCache& cache = *args->drawCache;
  const float x = params.x;
  const float y = params.y;
  cache.AddSprite(PanelSprite(PANEL_RECT, x - 16.0f, y + 13.0f, 6, 2.2f, 2.0f), DRAW_SPRITE);
  cache.AddSprite(PanelSprite(ICON_RECT, x - 110.0f, y + 8.0f, 6, 0.8f, 0.8f), DRAW_SPRITE);
  cache.AddSprite(PanelSprite(CAPTION_RECT, x - 48.0f, y + 22.0f, 1, 1.0f, 1.0f), DRAW_SPRITE);

  // An index outside the table names no attack: no text.
  if (params.nameIndex >= 0 && params.nameIndex < BOSS_ATTACK_NAME_COUNT) {
    const char* name = BOSS_ATTACK_NAME_TABLE[params.nameIndex];
    // The dark copy, 2 pixels right and down, acts as a shadow for the light text.
    cache.AddText(NameText(name, x + 2.0f, y + 2.0f, 224, 0x000000), DRAW_TEXT);
    cache.AddText(NameText(name, x, y, 255, 0xEAFFFF), DRAW_TEXT);
  }

  char text[16];
  const int n = std::snprintf(text, sizeof(text), "%08i", params.bonus);
  // Moves the start 2 pixels left per character; the usual eight characters begin at x - 16.
  SpriteItem digit = HudSprite(HUD_SYSTEM_SLOT, 0, x - 2.0f * static_cast<float>(n), y + 22.0f);
  digit.blendMode = 6;
  digit.scaleX = 0.4f;
  digit.scaleY = 0.45f;
  AddGlyphs(args, text, digit, 12.0f);

  // Integer division drops the part below 60 frames: 150 frames left shows 2.
  std::snprintf(text, sizeof(text), "%i", params.remaining / 60);
  SpriteItem second = HudSprite(HUD_SYSTEM_SLOT, 0, x + 40.0f, y + 40.0f);
  second.blendMode = 6;
  second.scaleX = second.scaleY = 0.8f;
  AddGlyphs(args, text, second, 24.0f);
}

void CBossBombBonus::AwardBonus(FrameArgs* args) { args->status->score += static_cast<int64_t>(params.bonus); }

BossBombBonusParams* CBossBombBonus::GetParams() { return &params; }
