/*
 * Checks what a reset does to the play state and which energy cap each familiar has. The reset
 * runs on a status filled with a known byte pattern, so a field it skips can be told from one it
 * sets, and the fields it must keep still show the pattern. The caps are read through an output
 * argument, with both valid and invalid familiars.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "scenes/GameStatus.h"

namespace {

TEST(GameStatus, ResetGivesTheResetValuesAndKeepsThePlayersChoices) {
  GameStatus s;
  // A skipped field reads 0x5A5A as 16 bits or 0x5A5A5A5A as 32 bits, which matches none of the
  // reset values below.
  std::memset(static_cast<void*>(&s), 0x5A, sizeof s);  // every field non-zero before the reset
  ResetGameStatus(s);

  EXPECT_EQ(s.frameCount, 0);
  EXPECT_EQ(s.playMode, 0);
  EXPECT_EQ(s.stageIndex, 0);
  EXPECT_EQ(s.reloadRequest, 0);
  EXPECT_EQ(s.lives, 3);
  EXPECT_EQ(s.revivalHold, 1);
  EXPECT_EQ(s.invincibleCount, 0);
  EXPECT_EQ(s.bombs, 4);
  EXPECT_EQ(s.familiarEnergy, 0);
  EXPECT_EQ(s.playerX, 0.0f);
  EXPECT_EQ(s.playerY, 0.0f);
  EXPECT_EQ(s.prevPlayerX, 0.0f);
  EXPECT_EQ(s.prevPlayerY, 0.0f);
  EXPECT_EQ(s.continues, 0);
  EXPECT_EQ(s.shotsDisabled, 0);
  EXPECT_EQ(s.timelineHold, 0);
  EXPECT_EQ(s.blurCount, 0);
  EXPECT_EQ(s.slowBulletCount, 0);
  EXPECT_EQ(s.gemGauge, 0);
  EXPECT_EQ(s.fullGaugeMode, 0);
  EXPECT_EQ(s.comboCount, 0);
  EXPECT_EQ(s.comboTimer, 0);
  EXPECT_EQ(s.systemHold, 0);
  EXPECT_EQ(s.difficulty, 0);
  EXPECT_EQ(s.bglight, 0);
  EXPECT_EQ(s.playbgm, 1);
  EXPECT_EQ(s.playse, 1);
  EXPECT_EQ(s.drawhalf, 0);
  EXPECT_EQ(s.effectcut, 0);
  EXPECT_EQ(s.autoslowmove, 1);
  EXPECT_EQ(s.fpsAverage, 60.0f);
  EXPECT_EQ(s.freeze, 0);
  EXPECT_EQ(s.titleEntryCount, 2);
  EXPECT_EQ(s.demoIndex, 0);

  // Left alone: scene, score, character, familiar and the unlock flags.
  EXPECT_EQ(s.scene, 0x5A5A);
  EXPECT_EQ(s.score, 0x5A5A5A5A5A5A5A5A);
  EXPECT_EQ(s.character, 0x5A5A5A5A);
  EXPECT_EQ(s.familiar, 0x5A5A5A5A);
  EXPECT_EQ(s.unlockFlags, 0x5A5A5A5Au);
}

TEST(GameStatus, FamiliarEnergyCaps) {
  const int32_t caps[] = {65535, 75000, 55000, 55001};
  for (int32_t familiar = 0; familiar < 4; ++familiar) {
    // The start value is no familiar's cap, so a call that returns true without writing fails.
    int32_t cap = -1;
    EXPECT_TRUE(FamiliarEnergyCap(familiar, cap));
    EXPECT_EQ(cap, caps[familiar]) << familiar;
  }
  for (int32_t familiar : {-1, 4, 100}) {
    // For an unknown familiar the function must return false and leave the caller's value alone,
    // here 123.
    int32_t cap = 123;
    EXPECT_FALSE(FamiliarEnergyCap(familiar, cap));
    EXPECT_EQ(cap, 123);
  }
}

}  // namespace
