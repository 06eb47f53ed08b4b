#pragma once
// The continue screen that game over opens: it holds the game while it counts down from 10; a
// continue gives the game back, otherwise the game-over picture leads to name entry when the
// score ranks, or back to the title.
#include <cstdint>

#include "core/CTaskControlBase.h"

// Carries nothing the screen uses.
struct ContinueParams {
  int32_t words[7] = {};
};
static_assert(sizeof(ContinueParams) == 28);

class CContinueTask : public CTaskControlBase {
 public:
  // Holds the game. The creator adds the task at PRI_OVERLAY.
  CContinueTask(const ContinueParams& record, FrameArgs* args);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  ContinueParams* GetParams() { return &params; }

  ContinueParams params;
  int32_t endFrames = 0;
  int32_t stateFrames = 0;
  uint8_t latches[10] = {};  // decide third, cancel fourth
  int32_t countdown = 600;
  int32_t seconds = 10;
  void (CContinueTask::*state)(FrameArgs*);

 private:
  void Open(FrameArgs* args);
  void EnterCountdown(FrameArgs* args);
  void Countdown(FrameArgs* args);
  void GameOverWait(FrameArgs* args);
  void Idle(FrameArgs* args);
};
