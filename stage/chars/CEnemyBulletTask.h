#pragma once
// An enemy shot (definition kind 2): narrower screen bounds and a death without score.
#include "stage/chars/CCharTask.h"

class CEnemyBulletTask : public CCharTask {
 public:
  using CCharTask::CCharTask;

  void Pass2(FrameArgs* args) override;
  bool IsOffScreen(float x, float y) override;
};
