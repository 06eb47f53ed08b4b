#pragma once
// The homing laser (definition kind 5), drawn along a trail of its last positions.
#include <cstdint>

#include "stage/chars/CCharTask.h"

class CLaserTask : public CCharTask {
 public:
  using CCharTask::CCharTask;

  // No target, none taken, the opening fan not begun, every trail point at the local position.
  void InitTrail();

  TaskRef target;
  int32_t targetsTaken = 0;
  int32_t frames = 0;
};
