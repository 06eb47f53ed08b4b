#pragma once
// The homing laser (definition kind 5), drawn along a trail of its last positions.
#include <cstdint>

#include "graphics/DrawCommand.h"
#include "stage/chars/CCharTask.h"

class CLaserTask : public CCharTask {
 public:
  using CCharTask::CCharTask;

  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;
  void MoveStep(FrameArgs* args) override;
  void OpHoming(FrameArgs* args, const ScriptInstruction& insn) override;

  // No target, none taken, the opening fan not begun, every trail point at the local position.
  void InitTrail();

  TaskRef target;
  int32_t targetsTaken = 0;
  int32_t frames = 0;

 protected:
  // The head sprite (type sprite 0), then the trail (type sprite 1) drawn as trailKind.
  void DrawHeadAndTrail(FrameArgs* args, DrawKind trailKind);

 private:
  // The enemy with the smallest plain angle difference; only unclaimed ones when unclaimedOnly.
  CCharTask* FindTarget(FrameArgs* args, bool unclaimedOnly);
};
