#pragma once
// A score that rises from a destroyed enemy or a collected gem.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct FloatingPointParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t age = 0;
  int32_t value = 0;   // the points
  uint32_t alpha = 0;  // a byte in a 32-bit word
};

class CFloatingPointTask : public CTaskControlBase {
 public:
  explicit CFloatingPointTask(const FloatingPointParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  virtual FloatingPointParams* GetParams();

  FloatingPointParams params;
};
