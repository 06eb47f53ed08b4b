/*
 * Settles the end of an enemy shot: a dead parent takes it along without a death spawn, while
 * other deaths detach it from a live parent and may spawn a successor on screen.
 */
#include "stage/chars/CEnemyBulletTask.h"

#include "core/FrameArgs.h"
#include "stage/data/CCharacterData.h"

bool CEnemyBulletTask::IsOffScreen(float x, float y) { return x < -96.0f || x > 736.0f || y < -32.0f || y > 512.0f; }

void CEnemyBulletTask::Pass2(FrameArgs* args) {
  if (parent.IsSet() && parent.Dead()) dead = 1;
  if (!dead) return;
  if (parent.IsSet()) {
    if (parent.Dead()) return;
    parent.Get()->RemoveChild(this);
  }
  const int32_t deathSpawn = Definition(args).deathSpawn;
  // A negative deathSpawn means no successor.
  if (deathSpawn >= 0 && !IsOffScreen(state.sprite.x, state.sprite.y))
    SpawnOne(args, static_cast<uint16_t>(deathSpawn), 0.0f, 0.0f, state.direction, state.sprite.rotZ, -1, -1.0f,
             nullptr);
}
