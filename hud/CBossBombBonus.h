#pragma once
// The boss's time bonus: a box worth a bonus that falls with the time left; paid when the boss
// dies in time, else the boss is switched to its time-out type.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct BossBombBonusParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t frameCounter = 0;
  int32_t remaining = 0;
  int32_t total = 0;
  int32_t bonus = 0;
  int32_t maxBonus = 0;
  int32_t nameIndex = 0;    // into BOSS_ATTACK_NAME_TABLE
  int32_t timeoutType = 0;  // CharType index of the boss after time-out
};

class CBossBombBonus : public CTaskControlBase {
 public:
  // boss: the character that ran the opcode. A total below 1 counts as 1.
  CBossBombBonus(const BossBombBonusParams& record, CTaskControlBase* boss);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  // Adds the bonus of this frame to the score.
  virtual void AwardBonus(FrameArgs* args);
  virtual BossBombBonusParams* GetParams();

  BossBombBonusParams params;
};
