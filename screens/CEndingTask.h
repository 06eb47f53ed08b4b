#pragma once
// The ending scene: two characters of the ending data and the ending music; on cancel the play is
// recorded in the score file and the game goes on to name entry or the title.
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

  // Frame counter + 1, then the state.
  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  int32_t frames = 0;
  int32_t stateFrames = 0;
  uint8_t latches[10] = {};  // the fourth: cancel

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
