/*
 * Settles a gem once it is dead, as either lost or collected. A loss costs gauge, while a
 * collected gem adds score, shows its points and feeds the gauge or the familiar energy before any
 * death spawn. A parent changes the outcome: its death loses the gem even on screen.
 */
#include "stage/chars/CGemTask.h"

#include <algorithm>

#include "core/FrameArgs.h"
#include "scenes/GameStatus.h"
#include "stage/data/CCharacterData.h"

namespace {

constexpr int64_t GEM_GAUGE_MAX = 65535;
constexpr int64_t LOST_GEM_COST = 500;
constexpr int32_t FULL_GAUGE_GEM_ENERGY = 100;

void LoseGem(GameStatus& status) {
  // The result stops at zero: a gauge of 300 becomes 0, not -200.
  status.gemGauge = static_cast<int32_t>(std::max<int64_t>(int64_t{status.gemGauge} - LOST_GEM_COST, 0));
}

void FillGauge(GameStatus& status) {
  const int64_t gain = status.difficulty == 1 ? 400 : 250;
  status.gemGauge = static_cast<int32_t>(std::min(int64_t{status.gemGauge} + gain, GEM_GAUGE_MAX));
}

}  // namespace

void CGemTask::Pass2(FrameArgs* args) {
  if (parent.IsSet() && parent.Dead()) dead = 1;
  if (!dead) return;
  GameStatus& status = *args->status;
  const float x = state.sprite.x;
  const float y = state.sprite.y;
  const bool hasParent = parent.IsSet();
  if (hasParent) {
    if (parent.Dead()) {
      LoseGem(status);
      return;
    }
    parent.Get()->RemoveChild(this);
    // A gem with a live parent leaves the screen at no cost to the gauge.
    if (IsOffScreen(x, y)) return;
  } else if (IsOffScreen(x, y)) {
    LoseGem(status);
    return;
  }

  status.score = static_cast<int64_t>(static_cast<uint64_t>(status.score) + static_cast<uint64_t>(int64_t{state.scoreValue}));
  SpawnFloatingPoint(args, x, y, state.scoreValue, 255);
  // A gem with a parent fills the gauge even in full-gauge mode.
  if (!hasParent && status.fullGaugeMode)
    status.familiarEnergy = static_cast<int32_t>(static_cast<uint32_t>(status.familiarEnergy) + FULL_GAUGE_GEM_ENERGY);
  else
    FillGauge(status);

  const int32_t deathSpawn = Definition(args).deathSpawn;
  if (deathSpawn >= 0)
    SpawnOne(args, static_cast<uint16_t>(deathSpawn), 0.0f, 0.0f, state.direction, state.sprite.rotZ, -1, -1.0f,
             nullptr);
}
