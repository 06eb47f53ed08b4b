#include "screens/CStageSelectTask.h"

#include "core/FrameArgs.h"

CStageSelectTask::CStageSelectTask(const StageSelectParams& record) : params(record) {}

void CStageSelectTask::Move(FrameArgs* args) {
  ++params.frame;
  (this->*state)(args);
}

void CStageSelectTask::Pass2(FrameArgs* args) { FollowParent(args); }

StageSelectParams* CStageSelectTask::GetParams() { return &params; }

void CStageSelectTask::Start(FrameArgs*) {}
void CStageSelectTask::EnterChoice(FrameArgs*) {}
void CStageSelectTask::Intro(FrameArgs*) {}
void CStageSelectTask::ShowStage(FrameArgs*) {}
void CStageSelectTask::Choose(FrameArgs*) {}
void CStageSelectTask::Decided(FrameArgs*) {}
void CStageSelectTask::Delay(FrameArgs*) {}
void CStageSelectTask::Leave(FrameArgs*) {}
