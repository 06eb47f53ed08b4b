#pragma once
// The collision pass: once per frame, in the draw pass after every character has moved, tests the
// player, player shots and shot cancellers against the enemy, enemy-shot and item layers and
// records the contacts in the characters' hit fields for the next move pass.
#include <cstdint>

#include "core/CTaskControlBase.h"

// CharState.collisionType. None is never tested; a Solid enemy flags the other party but is not
// flagged itself. What Damage and Vanish do is the hit character's own business (OnHit).
enum class CollisionType : uint16_t {
  None = 0,
  Damage = 1,
  Vanish = 2,
  Solid = 3,
};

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
