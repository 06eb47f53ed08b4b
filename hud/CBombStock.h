#pragma once
// The bombs in stock at the lower edge; wraps to the top edge while slid out.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct BombStockParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t spare = 0;
  float homeX = 0.0f;
  float homeY = 0.0f;
  float spareX = 0.0f;
  float sizeA = 0.0f;
  float spareWidth = 0.0f;
  float sizeB = 0.0f;  // the height the wrap rule uses
};

class CBombStock : public CTaskControlBase {
 public:
  explicit CBombStock(const BombStockParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  virtual BombStockParams* GetParams();

  BombStockParams params;
};
