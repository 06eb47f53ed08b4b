#pragma once
// The scene sequencer. Unfinished: it keeps GameStatus.scene as it is and loads no scene yet,
// so no data-load thread ever runs and the screen stays empty.
#include <cstdint>

#include "core/CTaskControlBase.h"

class CSystemTask : public CTaskControlBase {
 public:
  // params: the parameter block, whose first word is 0; nothing reads it yet.
  explicit CSystemTask(const int32_t* params);
  ~CSystemTask() override;

  // Returns once no data-load thread of the sequencer is running.
  void WaitLoadEnd();
};
