/*
 * Starts a beam with its whole trail gathered at the spawn point, then draws it through the
 * laser's head-and-trail routine.
 */
#include "stage/chars/CShadeBeamTask.h"

CShadeBeamTask::CShadeBeamTask(const CharState& record, FrameArgs* args) : CLaserTask(record, args) {
  CollapseTrail(record);
}

CShadeBeamTask::CShadeBeamTask(const CharState& record, FrameArgs* args, CTaskControlBase* parentTask)
    : CLaserTask(record, args, parentTask) {
  CollapseTrail(record);
}

void CShadeBeamTask::CollapseTrail(const CharState& record) {
  InitTrail();
  // Must follow InitTrail, which sets these points to the local position.
  for (int i = 0; i < TRAIL_POINTS; ++i) {
    state.sprite.trailX[i] = record.sprite.x;
    state.sprite.trailY[i] = record.sprite.y;
  }
}

void CShadeBeamTask::Draw(FrameArgs* args) { DrawHeadAndTrail(args, DRAW_BEAM_STRIP); }
