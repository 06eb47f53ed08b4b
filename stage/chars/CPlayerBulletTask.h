#pragma once
// A player shot (definition kind 3): narrower screen bounds; a Damage shot ends at its first hit.
#include "stage/chars/CCharTask.h"

class CPlayerBulletTask : public CCharTask {
 public:
  using CCharTask::CCharTask;

  bool IsOffScreen(float x, float y) override;
  bool OnHit(FrameArgs* args) override;
};
