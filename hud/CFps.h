#pragma once
// The frame-rate display at the top; keeps the play's average frame rate in the game status.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct FpsParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t frameCounter = 0;
  int32_t lastRate = 0;
  float homeX = 0.0f;
  float homeY = 0.0f;
};

class CFps : public CTaskControlBase {
 public:
  explicit CFps(const FpsParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  FpsParams params;
};
