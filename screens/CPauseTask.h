#pragma once
// The menu that stops a stage: continue, restart or quit, the last two behind a confirmation.
// While it lives the game is held; the stage stays on screen under it.
#include <cstdint>

#include "core/CTaskControlBase.h"

// Carries nothing the menu uses.
struct PauseParams {
  int32_t words[7] = {};
};
static_assert(sizeof(PauseParams) == 28);

class CPauseTask : public CTaskControlBase {
 public:
  // Holds the game. The sequencer adds the task at PRI_OVERLAY.
  CPauseTask(const PauseParams& record, FrameArgs* args);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  PauseParams params;
  int32_t stateFrames = 0;
  int32_t cursor = 0;         // 0 continue, 1 restart, 2 quit
  int32_t confirmCursor = 0;  // 0 yes, 1 no
  uint8_t latches[10] = {};   // up, down, decide, cancel
  void (CPauseTask::*state)(FrameArgs*);
  void (CPauseTask::*drawer)(FrameArgs*);

 private:
  void Open(FrameArgs* args);
  void EnterMenu(FrameArgs* args);
  void Menu(FrameArgs* args);
  void EnterQuitConfirm(FrameArgs* args);
  void EnterRestartConfirm(FrameArgs* args);
  void QuitConfirm(FrameArgs* args);
  void RestartConfirm(FrameArgs* args);
  // Latches cleared, state frames 0, the cursor on "YES", the confirmation drawn.
  void EnterConfirm();
  // The frame of a confirmation: cursor, then "NO" or cancel back to the menu; true when "YES"
  // was decided.
  bool RunConfirm(FrameArgs* args);
  void DrawMenu(FrameArgs* args);
  void DrawConfirm(FrameArgs* args);
};
