#include "hud/CBossHpBar.h"

#include <algorithm>

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "stage/chars/CCharTask.h"
#include "stage/data/CCharacterData.h"

namespace {

constexpr uint16_t BOSS_BAR_FRAME_RECT = 336;
constexpr uint16_t BOSS_BAR_RECT = 337;

}  // namespace

CBossHpBar::CBossHpBar(const BossHpBarParams& record, CTaskControlBase* boss) : params(record) {
  parent = TaskRef(boss);
}

void CBossHpBar::Pass2(FrameArgs* args) { FollowParent(args); }

void CBossHpBar::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  const float x = params.x + 500.0f;
  const float y = params.y + 42.0f;
  SpriteItem frame = HudSprite(HUD_SYSTEM_SLOT, BOSS_BAR_FRAME_RECT, x, y);
  frame.alpha = 128;
  args->drawCache->AddSprite(frame, DRAW_SPRITE);

  auto* boss = dynamic_cast<CCharTask*>(parent.Get());
  if (!boss) return;
  const int32_t maxHp = args->charData->Definition(boss->GetParams()->charId).maxHp;
  // A definition without hit points shows an empty bar rather than a division by zero; hit points
  // outside 0..maxHp show an empty or a full bar, never pixels beside the bar's picture.
  const float share = maxHp > 0 ? static_cast<float>(boss->GetParams()->hp) / static_cast<float>(maxHp) : 0.0f;
  const float part = std::clamp(share, 0.0f, 1.0f);
  args->drawCache->AddSpritePart(HudSprite(HUD_SYSTEM_SLOT, BOSS_BAR_RECT, x, y), DRAW_SPRITE, part);
}

BossHpBarParams* CBossHpBar::GetParams() { return &params; }
