#pragma once
// The character's face at the lower left; slides off the left edge while the ship is low.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct FaceParams {
  float x = 0.0f;
  float y = 0.0f;
  float homeX = 0.0f;
  float homeY = 0.0f;
  int32_t spare = 0;
};

class CFace : public CTaskControlBase {
 public:
  explicit CFace(const FaceParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  virtual FaceParams* GetParams();

  FaceParams params;
};
