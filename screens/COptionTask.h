#pragma once
// The options screen of the title scene: the seven game options and an exit row. Leaving through
// the exit row stores them in the game status and the settings file and goes back to the title.
#include <cstdint>

#include "core/CTaskControlBase.h"

// Sixteen words; the first is the start of the frame counter, the others are not used.
struct OptionParams {
  int32_t frames = 0;
  int32_t unused[15] = {};
};
static_assert(sizeof(OptionParams) == 64);

constexpr int32_t OPTION_ROW_COUNT = 8;
constexpr int32_t OPTION_EXIT_ROW = 7;

class COptionTask : public CTaskControlBase {
 public:
  // The title adds the task at PRI_SCREEN.
  COptionTask(const OptionParams& record, FrameArgs* args);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  // The states, one of them run by each Move.
  virtual void Start(FrameArgs* args);
  virtual void Enter(FrameArgs* args);
  virtual void Update(FrameArgs* args);
  // Remakes every character of the screen.
  virtual void Refresh(FrameArgs* args);
  virtual OptionParams* GetParams();

  OptionParams params;
  int32_t frames;
  int32_t stateFrames = 0;
  int32_t row = 0;
  // difficulty, bglight, playbgm, playse, drawhalf, effectcut, autoslowmove, the exit row's
  int32_t values[OPTION_ROW_COUNT] = {};
  uint8_t latches[10] = {};  // up, down, right, left, decide, cancel, then spare
  void (COptionTask::*state)(FrameArgs*) = &COptionTask::Start;

 private:
  void WrapRowAndValue(FrameArgs* args);
  void Apply(FrameArgs* args);
  void RefreshValues(FrameArgs* args);
};
