#pragma once
// The familiar's energy bar: regenerates the energy, drains it while the full-gauge mode lasts
// and ends the mode when it runs out. One class per familiar.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct ManaBarParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t frameCounter = 0;
  int32_t lastEnergy = 0;
  float homeX = 0.0f;
  float homeY = 0.0f;
  float spareX = 0.0f;
  float size = 0.0f;
  float spareWidth = 0.0f;
  float height = 0.0f;
};

// Energy spent per frame while the full-gauge mode lasts.
constexpr int32_t FULL_GAUGE_DRAIN = 250;

class CManaBar : public CTaskControlBase {
 public:
  explicit CManaBar(const ManaBarParams& record);

  void Move(FrameArgs* args) override = 0;
  void Pass2(FrameArgs* args) override = 0;
  void Draw(FrameArgs* args) override = 0;

  virtual ManaBarParams* GetParams();

  ManaBarParams params;

 protected:
  // The steps every bar shares, with its familiar's values.
  void MoveBar(FrameArgs* args, int32_t regeneration, int32_t cap);
  void Pass2Bar(FrameArgs* args, int32_t cap);
  void DrawBar(FrameArgs* args, int32_t cap, float offsetX);
};

class CManaBar01 : public CManaBar {
 public:
  using CManaBar::CManaBar;
  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;
};

class CManaBar02 : public CManaBar {
 public:
  using CManaBar::CManaBar;
  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;
};

class CManaBar03 : public CManaBar {
 public:
  using CManaBar::CManaBar;
  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;
};
