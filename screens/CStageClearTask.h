#pragma once
// The overlay that ends a cleared stage: a flashing banner, the tally music, the bonus texts added
// to the score, and the way on to the next stage, the name entry or the title.
#include <cstdint>

#include "core/CTaskControlBase.h"

// Six words; the third is the start value of the frame counter, the others are not used.
struct StageClearParams {
  int32_t word[6];
};
static_assert(sizeof(StageClearParams) == 24);

class CStageClearTask : public CTaskControlBase {
 public:
  // The stage timeline adds it at PRI_STAGECLEAR. Draws the banner's first rectangle.
  explicit CStageClearTask(const StageClearParams& params);
  ~CStageClearTask() override;

  // Frame counter + 1, then the phase.
  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  int32_t frames = 0;
  int32_t bannerRect = 0;  // 1 to 4
  int32_t bannerSlot = 0;  // 25 or 26
  float bannerScale = 0.0f;

 private:
  using Operation = void (CStageClearTask::*)(FrameArgs* args);

  void Start(FrameArgs* args);
  void StartMusic(FrameArgs* args);
  // Banner flip n (0 to 5): shrinking, then the next picture at full size.
  template <int n>
  void Shrink(FrameArgs* args);
  template <int n>
  void Flip(FrameArgs* args);
  void Settle(FrameArgs* args);
  void ShowStageClear(FrameArgs* args);
  void StageBonus(FrameArgs* args);
  void LeftBonus(FrameArgs* args);
  void BombBonus(FrameArgs* args);
  void TotalScore(FrameArgs* args);
  // Named apart from the task's Finish step, which it must not replace.
  void FinishTally(FrameArgs* args);
  void Idle(FrameArgs* args);

  // The banner at full size with a new random rectangle.
  void ResetBanner(int32_t slot);
  // Once the frame is past `after`: the label and its value, the value added to the score, and
  // the next phase.
  void BonusStep(FrameArgs* args, int32_t after, const char* label, float y, int32_t value, Operation next);
  // A label with its value text beside it.
  void AddLine(FrameArgs* args, const char* label, float y, const char* value);

  void DrawBanner(FrameArgs* args);

  Operation phase = &CStageClearTask::Start;
  Operation drawer = &CStageClearTask::DrawBanner;
};
