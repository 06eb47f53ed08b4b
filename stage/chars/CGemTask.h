#pragma once
// A gem (definition kind 7).
#include "stage/chars/CCharTask.h"

class CGemTask : public CCharTask {
 public:
  using CCharTask::CCharTask;
};
