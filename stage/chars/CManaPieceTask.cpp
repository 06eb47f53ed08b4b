/*
 * Adds energy to the familiar and spawns the follow-up character when a mana piece ends on screen
 * without its parent ending first.
 */
#include "stage/chars/CManaPieceTask.h"

#include "core/FrameArgs.h"
#include "scenes/GameStatus.h"
#include "stage/data/CCharacterData.h"

namespace {

constexpr uint32_t MANA_PIECE_ENERGY = 50;

}  // namespace

void CManaPieceTask::Pass2(FrameArgs* args) {
  if (parent.IsSet() && parent.Dead()) dead = 1;
  if (!dead) return;
  if (parent.IsSet()) {
    // Ending together with the parent earns nothing and spawns nothing.
    if (parent.Dead()) return;
    parent.Get()->RemoveChild(this);
  }
  if (IsOffScreen(state.sprite.x, state.sprite.y)) return;
  GameStatus& status = *args->status;
  // The sum is unsigned so that overflow wraps.
  status.familiarEnergy = static_cast<int32_t>(static_cast<uint32_t>(status.familiarEnergy) + MANA_PIECE_ENERGY);
  const int32_t deathSpawn = Definition(args).deathSpawn;
  if (deathSpawn >= 0)
    SpawnOne(args, static_cast<uint16_t>(deathSpawn), 0.0f, 0.0f, state.direction, state.sprite.rotZ, -1, -1.0f,
             nullptr);
}
