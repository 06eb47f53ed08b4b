#pragma once
// The collision pass: once per frame, in the draw pass after every character has moved, tests the
// player, player shots and shot cancellers against the enemy, enemy-shot and item layers and
// records the contacts in the characters' hit fields for the next move pass.
#include <cstdint>

#include "core/CTaskControlBase.h"

class CHitCheckTask : public CTaskControlBase {
 public:
  CHitCheckTask();
  ~CHitCheckTask() override;

  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  // Boxes are left, top, right, bottom relative to their point; touching edges overlap.
  virtual bool BoxOverlap(float ax, float ay, float bx, float by, const int32_t a[4], const int32_t b[4]);
  virtual void CheckAll(FrameArgs* args);
};
