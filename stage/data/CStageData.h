#pragma once
// The current stage's timeline. Unfinished: it holds no command yet and loads nothing; only its
// lock exists.
#include "platform/thread/Thread.h"

class CStageData {
 public:
  CStageData() = default;
  CStageData(const CStageData&) = delete;
  CStageData& operator=(const CStageData&) = delete;

  plat::CriticalSection lock;
};
