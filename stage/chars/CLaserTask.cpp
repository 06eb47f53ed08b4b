#include "stage/chars/CLaserTask.h"

void CLaserTask::InitTrail() {
  target = TaskRef();
  targetsTaken = 0;
  frames = 0;
  for (int i = 0; i < TRAIL_POINTS; ++i) {
    state.sprite.trailX[i] = state.localX;
    state.sprite.trailY[i] = state.localY;
  }
}
