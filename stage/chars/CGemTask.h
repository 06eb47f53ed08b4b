#pragma once
// A gem (definition kind 7): collected when it dies on screen, lost when it dies off screen.
#include "stage/chars/CCharTask.h"

class CGemTask : public CCharTask {
 public:
  using CCharTask::CCharTask;

  void Pass2(FrameArgs* args) override;
};
