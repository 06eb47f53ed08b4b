#pragma once
// The ending scene: two characters of the ending data, the ending music, and on cancel the play
// recorded in the score file before name entry or the title.
#include <cstdint>

#include "core/CTaskControlBase.h"

// Five words; the first is the start value of the frame counter, the others carry nothing.
struct EndingParams {
  int32_t words[5] = {};
};
static_assert(sizeof(EndingParams) == 20);

class CEndingTask : public CTaskControlBase {
 public:
  // The sequencer adds it at PRI_SCREEN beside a CKeyReadTask.
  explicit CEndingTask(const EndingParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  EndingParams* GetParams() { return &params; }

  EndingParams params;
  int32_t frames = 0;
  int32_t stateFrames = 0;
  uint8_t latches[10] = {};

 private:
  using State = void (CEndingTask::*)(FrameArgs* args);

  void Start(FrameArgs* args);
  void EnterWait(FrameArgs* args);
  void Settle(FrameArgs* args);
  void WaitCancel(FrameArgs* args);
  void Record(FrameArgs* args);
  void GoTitle(FrameArgs* args);
  void Idle(FrameArgs* args);

  State state = &CEndingTask::Start;
};
