#pragma once
// The combo multiplier that rises from a big combo kill.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct FloatingRateParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t age = 0;
  int32_t value = 0;  // the multiplier
  uint32_t alpha = 0;  // a byte in a 32-bit word
  int32_t blendMode = 1;
};

class CFloatingRateTask : public CTaskControlBase {
 public:
  explicit CFloatingRateTask(const FloatingRateParams& record);

  void Pass2(FrameArgs* args) override;

  FloatingRateParams params;
};
