#pragma once
// Extra lives at score thresholds: the first at 10,000,000 points, then every 60,000,000.
#include <cstdint>

#include "core/CTaskControlBase.h"

constexpr int64_t FIRST_EXTEND = 10000000;
constexpr int64_t EXTEND_EVERY = 60000000;
constexpr int32_t EXTEND_EFFECT = 116;

class CExtendTask : public CTaskControlBase {
 public:
  // The first threshold that is not below the score the stage starts with.
  explicit CExtendTask(FrameArgs* args);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  virtual int64_t* GetParams();

  int64_t nextExtend = FIRST_EXTEND;
};
