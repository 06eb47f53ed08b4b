/*
 * Sets the off-screen margins of player shots and ends a shot of collision type 1 when hit.
 */
#include "stage/chars/CPlayerBulletTask.h"

bool CPlayerBulletTask::IsOffScreen(float x, float y) { return x < -48.0f || x > 688.0f || y < -32.0f || y > 512.0f; }

bool CPlayerBulletTask::OnHit(FrameArgs*) {
  if (!state.hitFlag) return false;
  state.hitFlag = 0;
  if (state.collisionType != 1) return false;
  dead = 1;
  return true;
}
