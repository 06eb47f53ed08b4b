/*
 * Draws the gem gauge and starts the full-gauge mode once it is filled. Move empties the gauge,
 * sets the mode flag, requests the sound, spawns the announcer and fills the familiar's energy.
 * The mana bar then drains that energy and clears the flag, which lets this task start the mode
 * again. Draw shows the gem count as a partial bar, or a full bar in another colour during the
 * mode.
 */
#include "hud/CGemGaugeTask.h"

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"
#include "sound/CSoundManager.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/CharKind.h"
#include "stage/data/CCharacterData.h"

namespace {

constexpr uint16_t GAUGE_LABEL_RECT = 392;
constexpr uint16_t GAUGE_FRAME_RECT = 390;
constexpr uint16_t GAUGE_BAR_RECT = 391;

// Tests the kind in the character's definition, not the kind a caller passes to SpawnChar.
bool GaugeMakesKind(uint16_t definitionKind) {
  switch (static_cast<CharKind>(definitionKind)) {
    case CharKind::Enemy:
    case CharKind::Neutral:
    case CharKind::ShotCanceller:
    case CharKind::Item: return true;
    default: return false;
  }
}

}  // namespace

int32_t GaugeSpawnPriority(int32_t kind) {
  // The factory's layers, but effects stay with the screen pieces.
  return kind == static_cast<int32_t>(CharKind::Effect) ? PRI_SCREEN : CharKindPriority(kind);
}

CGemGaugeTask::CGemGaugeTask(const GemGaugeParams& record) : params(record) {}

void CGemGaugeTask::Move(FrameArgs* args) {
  ++params.frameCounter;
  SlideOffBottom(params.y, ShipLow(args), 4.0f, HUD_SCREEN_HEIGHT + params.size + params.height, 2.0f,
                 params.homeY);

  GameStatus& status = *args->status;
  // The flag check prevents a restart while the mode runs; a gauge filled meanwhile waits until
  // the flag is cleared.
  if (status.fullGaugeMode == 0 && status.gemGauge >= GEM_GAUGE_FULL) {
    status.fullGaugeMode = 1;
    // Gems above the full mark are not carried over: 65600 also becomes 0.
    status.gemGauge = 0;
    if (args->sound) args->sound->RequestEffect(FULL_GAUGE_EFFECT);
    // The two -1 arguments select the definition's own kind and speed; the announcer gets no
    // parent.
    SpawnChar(args, FULL_GAUGE_ANNOUNCER, 640.0f, 240.0f, 0, 0.0f, -1, -1.0f, nullptr);
    int32_t cap = 0;
    // Energy is left as it is when the familiar has no cap.
    if (FamiliarEnergyCap(status.familiar, cap)) status.familiarEnergy = cap;
  }
}

void CGemGaugeTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CGemGaugeTask::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  CDrawCache& cache = *args->drawCache;
  const GameStatus& status = *args->status;
  const float x = params.x;
  const float y = WrapY(params.y, params.height);

  cache.AddSprite(HudSprite(HUD_SYSTEM_SLOT, GAUGE_LABEL_RECT, x - 76.0f, y + 3.0f), DRAW_SPRITE);
  SpriteItem shadow = HudSprite(HUD_SYSTEM_SLOT, GAUGE_FRAME_RECT, x + 2.0f, y + 2.0f);
  shadow.alpha = 128;
  cache.AddSprite(shadow, DRAW_SPRITE);
  cache.AddSprite(HudSprite(HUD_SYSTEM_SLOT, GAUGE_FRAME_RECT, x, y), DRAW_SPRITE);

  SpriteItem bar = HudSprite(HUD_SYSTEM_SLOT, GAUGE_BAR_RECT, x, y);
  // Unsigned, so the remainders below are never negative, even for a negative counter.
  const uint32_t frame = static_cast<uint32_t>(params.frameCounter);
  float part = 1.0f;
  if (status.fullGaugeMode) {
    bar.color = 0xFF00FF;
    // The phase steps by 8 from 0 to 248 and repeats every 32 frames; outside the mode it takes 64
    // frames.
    bar.wavePhase = static_cast<uint8_t>((frame % 32) * 8);
  } else {
    part = static_cast<float>(status.gemGauge) * (1.0f / 65535.0f);
    bar.wavePhase = static_cast<uint8_t>((frame % 64) * 4);
  }
  cache.AddSpritePart(bar, DRAW_WAVE_SPRITE, part);
}

CCharTask* CGemGaugeTask::SpawnChar(FrameArgs* args, uint16_t charId, float x, float y, int32_t direction,
                                    float rotationZ, int32_t kind, float speed, CTaskControlBase* parentTask) {
  const CharDefinition& def = args->charData->Definition(charId);
  // Refused before anything is allocated, so a caller must be ready for nullptr.
  if (!GaugeMakesKind(def.kind)) return nullptr;
  // A null parent, or one that is not a CCharTask, gives null here, and the record is built
  // without a parent sprite.
  auto* parentCharacter = dynamic_cast<CCharTask*>(parentTask);
  const CharState record = BuildSpawnRecord(*args->charData, charId, x, y, direction, rotationZ, speed,
                                            parentCharacter ? &parentCharacter->state.sprite : nullptr, true);
  auto* task = new CCharTask(record, args, parentTask);
  // The kind argument affects only the priority layer; the record is built without it.
  args->controller->AddTask(GaugeSpawnPriority(kind < 0 ? def.kind : kind), task);
  return task;
}

GemGaugeParams* CGemGaugeTask::GetParams() { return &params; }
