#pragma once
// The overlay that ends a cleared stage: banner, tally music, bonus texts and the way on.
// Unfinished: only its start is built (the timeline and the HUD ended, the tally music opened and
// started); the banner, the texts, the bonuses and the way on are not.
#include <cstdint>

#include "core/CTaskControlBase.h"

// Six words; the third is the start value of the frame counter, the others are not used.
struct StageClearParams {
  int32_t word[6];
};

class CStageClearTask : public CTaskControlBase {
 public:
  explicit CStageClearTask(const StageClearParams& params);
  ~CStageClearTask() override;

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  int32_t frames = 0;
  int32_t bannerRect = 0;
  int32_t bannerSlot = 0;
  float bannerScale = 0.0f;

 private:
  void Start(FrameArgs* args);
  void StartMusic(FrameArgs* args);
};
