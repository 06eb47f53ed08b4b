#pragma once
// An enemy shot (definition kind 2).
#include "stage/chars/CCharTask.h"

class CEnemyBulletTask : public CCharTask {
 public:
  using CCharTask::CCharTask;
};
