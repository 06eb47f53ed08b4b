#include "screens/CEndingTask.h"

#include "core/FrameArgs.h"

CEndingTask::CEndingTask(const EndingParams& record) : params(record), frames(record.words[0]) {}

void CEndingTask::Move(FrameArgs* args) {
  ++frames;
  (this->*state)(args);
}

void CEndingTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CEndingTask::Start(FrameArgs*) { state = &CEndingTask::EnterWait; }

void CEndingTask::EnterWait(FrameArgs*) {
  for (uint8_t& latch : latches) latch = 0;
  stateFrames = 0;
  state = &CEndingTask::Settle;
}

void CEndingTask::Settle(FrameArgs*) {}

void CEndingTask::WaitCancel(FrameArgs*) {}

void CEndingTask::Record(FrameArgs*) {}

void CEndingTask::GoTitle(FrameArgs*) {}

void CEndingTask::Idle(FrameArgs*) {}
