#pragma once
// A beam (definition kind 9) with the laser's motion and homing, drawn as a wide strip along its trail.
#include "stage/chars/CLaserTask.h"

class CShadeBeamTask : public CLaserTask {
 public:
  CShadeBeamTask(const CharState& record, FrameArgs* args);
  CShadeBeamTask(const CharState& record, FrameArgs* args, CTaskControlBase* parentTask);

  void Draw(FrameArgs* args) override;

 private:
  // Every trail point at the spawn position on screen.
  void CollapseTrail(const CharState& record);
};
