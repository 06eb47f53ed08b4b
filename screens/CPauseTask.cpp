#include "screens/CPauseTask.h"

#include "core/FrameArgs.h"
#include "scenes/GameStatus.h"

CPauseTask::CPauseTask(const PauseParams& record, FrameArgs* args)
    : params(record), state(&CPauseTask::Open), drawer(&CPauseTask::DrawMenu) {
  args->status->systemHold = 1;
}

void CPauseTask::Move(FrameArgs* args) { (this->*state)(args); }
void CPauseTask::Pass2(FrameArgs* args) { FollowParent(args); }
void CPauseTask::Draw(FrameArgs* args) { (this->*drawer)(args); }

void CPauseTask::Open(FrameArgs*) {}
void CPauseTask::EnterMenu(FrameArgs*) {}
void CPauseTask::Menu(FrameArgs*) {}
void CPauseTask::EnterQuitConfirm(FrameArgs*) {}
void CPauseTask::EnterRestartConfirm(FrameArgs*) {}
void CPauseTask::QuitConfirm(FrameArgs*) {}
void CPauseTask::RestartConfirm(FrameArgs*) {}
void CPauseTask::DrawMenu(FrameArgs*) {}
void CPauseTask::DrawConfirm(FrameArgs*) {}
