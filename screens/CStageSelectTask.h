#pragma once
// The stage select of single-stage play: one of the six stages, then the character select.
#include <cstdint>

#include "core/CTaskControlBase.h"

// The creator's record: the frame counter (0); the task sets the other words.
struct StageSelectParams {
  int32_t frame = 0;
  int32_t stateFrames = 0;
  int32_t cursor = 0;
  uint8_t latches[10] = {};  // left, right, decide, cancel, then spare
  uint8_t spare[2] = {};
};
static_assert(sizeof(StageSelectParams) == 24);

class CStageSelectTask : public CTaskControlBase {
 public:
  // The scene sequencer adds the task at PRI_SCREEN.
  explicit CStageSelectTask(const StageSelectParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  virtual StageSelectParams* GetParams();

  void Start(FrameArgs* args);
  void EnterChoice(FrameArgs* args);
  void Intro(FrameArgs* args);
  void ShowStage(FrameArgs* args);
  void Choose(FrameArgs* args);
  void Decided(FrameArgs* args);
  void Delay(FrameArgs* args);
  void Leave(FrameArgs* args);

  StageSelectParams params;
  void (CStageSelectTask::*state)(FrameArgs*) = &CStageSelectTask::Start;
};
