#pragma once
// The title scene: rereads the game options, plays the opening movie on every third visit, runs
// the main menu and starts the attract demo when nobody plays. It draws nothing itself: its
// pictures and menu items are characters of the title's character data.
#include <cstdint>
#include <string>

#include "core/CTaskControlBase.h"

// The creator's record; the first word (the frame counter) is 0, the others are set by the task.
struct TitleParams {
  int32_t frame = 0;
  int32_t menuFrames = 0;  // frames spent in RunMenu
  int32_t cursor = 0;      // 0, 1, 4, 5 or 6
  uint8_t latches[10] = {};  // up, down, decide, then spare
  int32_t idleFrames = 0;  // frames without a decision
  int32_t idleLimit = 0;   // idle frames before the attract demo
};
static_assert(sizeof(TitleParams) == 32);

class CTitleTask : public CTaskControlBase {
 public:
  // The creator adds the task: at PRI_HUD from the scene sequencer, at PRI_SCREEN from the
  // options and ranking screens. On a movie visit every task at PRI_SCREEN is ended.
  CTitleTask(const TitleParams& record, FrameArgs* args);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  // The states, one of them run by each Move.
  virtual void Enter(FrameArgs* args);
  virtual void BuildMenu(FrameArgs* args);
  virtual void RunMenu(FrameArgs* args);
  virtual void StartMovie(FrameArgs* args);
  virtual void WaitMovie(FrameArgs* args);
  // Remakes the menu items and the description of the cursor's item.
  virtual void ShowMenu(FrameArgs* args);
  virtual TitleParams* GetParams();

  TitleParams params;
  void (CTitleTask::*state)(FrameArgs*) = &CTitleTask::Enter;

 private:
  void AdjustIdleAfterMove(FrameArgs* args);
  void Decide(FrameArgs* args);
  void StartDemoWhenIdle(FrameArgs* args);
};
