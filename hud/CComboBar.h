#pragma once
// The combo display: counts the combo timer down, shows the hit count and ends the combo.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct ComboBarParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t spare = 0;
  float homeX = 0.0f;
  float homeY = 0.0f;
  float spare0 = 0.0f;
  float spare1 = 0.0f;
  float spare2 = 0.0f;
  float spare3 = 0.0f;
  uint32_t alpha = 0;  // a byte in a 32-bit word
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  int32_t shownCount = 0;
};

// Frames a combo lasts after a scoring kill.
constexpr int32_t COMBO_TIMER_FULL = 180;

class CComboBar : public CTaskControlBase {
 public:
  explicit CComboBar(const ComboBarParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  virtual ComboBarParams* GetParams();

  ComboBarParams params;
};
