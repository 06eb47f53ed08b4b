#pragma once
// Name entry for a score that ranks: a wheel of 45 symbols turned with left and right, decide
// takes the shown one; the named record goes into its table, the file is saved and the game
// returns to the title.
#include <cstdint>

#include "core/CTaskControlBase.h"

constexpr int32_t NAME_ENTRY_MAX_LENGTH = 16;

struct NameEntryParams {
  int32_t frameCounter = 0;
  int32_t stateFrames = 0;
  uint8_t latches[10] = {};  // left, right, decide, cancel
  char name[32] = {};        // NUL-terminated
  int32_t length = 0;
  int32_t symbol = 0;  // 0 to 44
};
static_assert(sizeof(NameEntryParams) == 60);

class CNameEntryTask : public CTaskControlBase {
 public:
  // Starts with an empty name on the symbol "A". Its creators add it at PRI_OVERLAY.
  explicit CNameEntryTask(const NameEntryParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  NameEntryParams* GetParams() { return &params; }

  NameEntryParams params;
  void (CNameEntryTask::*state)(FrameArgs*);

 private:
  void Start(FrameArgs* args);
  void Reset(FrameArgs* args);
  void Input(FrameArgs* args);
  void Leave(FrameArgs* args);
  // Removes the last character of the name, if any.
  void DeleteLast();
  // Names and stores the play's record, saves the score file and leaves.
  void Store(FrameArgs* args);
};
