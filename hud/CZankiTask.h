#pragma once
// The lives in stock: one icon per life in two rows at the top; keeps the count at 9 or below.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct ZankiParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t spare = 0;
  float homeX = 0.0f;
  float homeY = 0.0f;
};

constexpr int32_t MAX_LIVES = 9;

class CZankiTask : public CTaskControlBase {
 public:
  explicit CZankiTask(const ZankiParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  virtual ZankiParams* GetParams();

  ZankiParams params;
};
