#pragma once
// The combo multiplier that rises from a big combo kill, flickering between two blend modes.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct FloatingRateParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t age = 0;
  int32_t value = 0;   // the multiplier
  uint32_t alpha = 0;  // a byte in a 32-bit word
  int32_t blendMode = 1;
};

class CFloatingRateTask : public CTaskControlBase {
 public:
  explicit CFloatingRateTask(const FloatingRateParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  virtual FloatingRateParams* GetParams();

  FloatingRateParams params;
};
