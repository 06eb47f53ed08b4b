#pragma once
// The continue screen that game over opens: it holds the game while it counts down.
// Unfinished: only the construction is in place; the countdown, the texts, the game-over picture
// and the way out to name entry or the title are not built yet, so the hold is never released.
#include <cstdint>

#include "core/CTaskControlBase.h"

// Carries nothing the screen uses.
struct ContinueParams {
  int32_t words[7] = {};
};

class CContinueTask : public CTaskControlBase {
 public:
  CContinueTask(const ContinueParams& record, FrameArgs* args);

  ContinueParams* GetParams() { return &params; }

  ContinueParams params;
  int32_t endFrames = 0;
  int32_t stateFrames = 0;
  uint8_t latches[10] = {};
  int32_t countdown = 600;
  int32_t seconds = 10;
};
