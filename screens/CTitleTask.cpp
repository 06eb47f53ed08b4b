#include "screens/CTitleTask.h"

#include "core/FrameArgs.h"

CTitleTask::CTitleTask(const TitleParams& record, FrameArgs* args) : params(record) {
  (void)args;
  params.cursor = 0;
  params.idleFrames = 0;
}

void CTitleTask::Move(FrameArgs* args) {
  params.frame++;
  (this->*state)(args);
}

void CTitleTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CTitleTask::Enter(FrameArgs*) {}
void CTitleTask::BuildMenu(FrameArgs*) {}
void CTitleTask::RunMenu(FrameArgs*) {}
void CTitleTask::StartMovie(FrameArgs*) {}
void CTitleTask::WaitMovie(FrameArgs*) {}
void CTitleTask::ShowMenu(FrameArgs*) {}

TitleParams* CTitleTask::GetParams() { return &params; }
