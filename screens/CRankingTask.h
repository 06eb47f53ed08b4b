#pragma once
// The high-score screen of the title scene: the normal-play and single-stage tables, five ranks
// a page on fourteen pages; cancel goes back to the title menu.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct RankingParams {
  int32_t frameCounter = 0;
  int32_t stateFrames = 0;
  int32_t page = 0;          // 0 to 13
  uint8_t latches[10] = {};  // right, left, cancel
};
static_assert(sizeof(RankingParams) == 24);

class CRankingTask : public CTaskControlBase {
 public:
  // The title adds the task at PRI_SCREEN.
  explicit CRankingTask(const RankingParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  void StopMusic(FrameArgs* args);
  void ResetPage(FrameArgs* args);
  void Run(FrameArgs* args);
  void BuildPage(FrameArgs* args);
  void AddRow(FrameArgs* args, float x, float y, uint8_t playMode, int32_t stageIndex, int32_t entry);
  RankingParams* GetParams() { return &params; }

  RankingParams params;
  void (CRankingTask::*state)(FrameArgs*);
};
