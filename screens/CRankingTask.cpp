#include "screens/CRankingTask.h"

#include "core/FrameArgs.h"

CRankingTask::CRankingTask(const RankingParams& record) : params(record), state(&CRankingTask::StopMusic) {}

void CRankingTask::Move(FrameArgs* args) {
  ++params.frameCounter;
  (this->*state)(args);
}

void CRankingTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CRankingTask::StopMusic(FrameArgs*) {}
void CRankingTask::ResetPage(FrameArgs*) {}
void CRankingTask::Run(FrameArgs*) {}
void CRankingTask::BuildPage(FrameArgs*) {}
void CRankingTask::AddRow(FrameArgs*, float, float, uint8_t, int32_t, int32_t) {}
