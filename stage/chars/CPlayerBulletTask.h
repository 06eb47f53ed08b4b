#pragma once
// A player shot (definition kind 3).
#include "stage/chars/CCharTask.h"

class CPlayerBulletTask : public CCharTask {
 public:
  using CCharTask::CCharTask;
};
