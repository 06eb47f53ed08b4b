#pragma once
// The boss's hit-point bar; a child of the boss that ends with it.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct BossHpBarParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t spare = 0;
};

class CBossHpBar : public CTaskControlBase {
 public:
  CBossHpBar(const BossHpBarParams& record, CTaskControlBase* boss);

  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  virtual BossHpBarParams* GetParams();

  BossHpBarParams params;
};
