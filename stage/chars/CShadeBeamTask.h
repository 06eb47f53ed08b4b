#pragma once
// A beam (definition kind 9) with the laser's motion, drawn as a strip along its trail.
#include "stage/chars/CLaserTask.h"

class CShadeBeamTask : public CLaserTask {
 public:
  CShadeBeamTask(const CharState& record, FrameArgs* args);
  CShadeBeamTask(const CharState& record, FrameArgs* args, CTaskControlBase* parentTask);

 private:
  // Every trail point at the spawn position on screen.
  void CollapseTrail(const CharState& record);
};
