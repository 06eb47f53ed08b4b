#pragma once
// The title scene: rereads the game options, plays the opening movie on every third visit, runs
// the main menu and starts the attract demo when nobody plays.
#include <cstdint>

#include "core/CTaskControlBase.h"

// The creator's record; the first word (the frame counter) is 0, the others are set by the task.
struct TitleParams {
  int32_t frame = 0;
  int32_t menuFrames = 0;
  int32_t cursor = 0;
  uint8_t latches[10] = {};  // up, down, decide, then spare
  int32_t idleFrames = 0;
  int32_t idleLimit = 0;
};
static_assert(sizeof(TitleParams) == 32);

class CTitleTask : public CTaskControlBase {
 public:
  // The creator adds the task: at PRI_HUD from the scene sequencer, at PRI_SCREEN from the
  // options and ranking screens.
  CTitleTask(const TitleParams& record, FrameArgs* args);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  virtual void Enter(FrameArgs* args);
  virtual void BuildMenu(FrameArgs* args);
  virtual void RunMenu(FrameArgs* args);
  virtual void StartMovie(FrameArgs* args);
  virtual void WaitMovie(FrameArgs* args);
  virtual void ShowMenu(FrameArgs* args);
  virtual TitleParams* GetParams();

  TitleParams params;
  void (CTitleTask::*state)(FrameArgs*) = &CTitleTask::Enter;
};
