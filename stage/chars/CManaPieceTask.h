#pragma once
// A mana piece (definition kind 10).
#include "stage/chars/CCharTask.h"

class CManaPieceTask : public CCharTask {
 public:
  using CCharTask::CCharTask;
};
