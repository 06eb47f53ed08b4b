#pragma once
// A mana piece (definition kind 10): feeds the familiar's energy when it dies on screen.
#include "stage/chars/CCharTask.h"

class CManaPieceTask : public CCharTask {
 public:
  using CCharTask::CCharTask;

  void Pass2(FrameArgs* args) override;
};
