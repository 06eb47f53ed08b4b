#pragma once
// The player: a character whose class reads the keys, fires and takes hits by its own rules.
#include "stage/chars/CCharTask.h"

class CPlayerTask : public CCharTask {
 public:
  CPlayerTask(const CharState& record, FrameArgs* args);
};
