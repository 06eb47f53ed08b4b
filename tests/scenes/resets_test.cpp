// The game-status resets of scene loads.
#include <gtest/gtest.h>

#include "core/FrameArgs.h"
#include "scenes/CSystemTask.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"

namespace {

// Holds the data a reset writes to, with no controller or graphics behind it. The members are
// built in declaration order, so the task gets the address of args before the constructor body
// sets its pointers; the tests pass args again with the call they check.
struct Resets {
  Resets() {
    args.status = &status;
    args.scoreData = &scoreData;
  }
  GameStatus status;
  CScoreData scoreData;
  FrameArgs args;
  const int32_t params[1] = {0};
  CSystemTask task{params, &args};
};

TEST(SequencerResets, LivesAndContinuesByPlayModeAndDifficulty) {
  struct Case {
    uint8_t playMode;
    int32_t difficulty;
    int32_t lives, continues;
  };
  // An 8 in the expected columns means the value was left as preset. Difficulties 3 and -1 change
  // neither field, and play mode 2 sets the lives by difficulty but keeps the continues.
  // Difficulty 1 gives 99 continues in play mode 0 and none in play mode 1.
  const Case cases[] = {
      {0, 0, 5, 2}, {0, 1, 5, 99}, {0, 2, 3, 0}, {0, 3, 8, 8}, {0, -1, 8, 8},
      {1, 0, 5, 0}, {1, 1, 5, 0},  {1, 2, 3, 0}, {2, 1, 5, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.playMode} << " " << c.difficulty);
    Resets r;
    r.status.playMode = c.playMode;
    r.status.difficulty = c.difficulty;
    r.status.lives = r.status.continues = 8;
    r.task.SetLivesAndContinues(&r.args);
    EXPECT_EQ(r.status.lives, c.lives);
    EXPECT_EQ(r.status.continues, c.continues);
  }
}

TEST(SequencerResets, StageResetKeepsThePlayAndClearsTheStage) {
  // The energy is chosen by familiar; 4 and -1 are outside the known range and must keep the
  // preset 123.
  const std::pair<int32_t, int32_t> caps[] = {{0, 65535}, {1, 75000}, {2, 55000}, {3, 55001}, {4, 123}, {-1, 123}};
  for (auto [familiar, energy] : caps) {
    SCOPED_TRACE(familiar);
    Resets r;
    GameStatus& s = r.status;
    s.familiar = familiar;
    s.familiarEnergy = 123;
    s.lives = 4, s.bombs = 2, s.score = 999, s.continues = 3, s.prevPlayerX = 7, s.difficulty = 2;
    s.revivalHold = 0, s.invincibleCount = 9, s.timelineHold = 2, s.blurCount = 3, s.slowBulletCount = 4;
    s.frameCount = 500, s.systemHold = 1, s.playerX = 5, s.playerY = 6, s.comboCount = 7, s.comboTimer = 8;
    s.gemGauge = 9, s.fullGaugeMode = 1, s.shotsDisabled = 1, s.freeze = 1;
    r.task.ResetStageState(&r.args);
    EXPECT_EQ(s.familiarEnergy, energy);
    EXPECT_EQ(std::make_tuple(s.lives, s.bombs, s.score, s.continues, s.prevPlayerX, s.difficulty),
              std::make_tuple(4, 2, int64_t{999}, 3, 7.0f, 2));
    // Of these counters only revivalHold ends at 1, so it is preset to 0 to show that the reset
    // sets it.
    EXPECT_EQ(std::make_tuple(s.revivalHold, s.invincibleCount, s.timelineHold, s.blurCount, s.slowBulletCount,
                              s.frameCount, s.comboCount, s.comboTimer, s.gemGauge),
              std::make_tuple(1, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(std::make_tuple(s.systemHold, s.fullGaugeMode, s.shotsDisabled, s.freeze, s.playerX, s.playerY),
              std::make_tuple(0, 0, 0, 0, 0.0f, 0.0f));
  }
}

TEST(SequencerResets, TitleResetStartsANormalPlay) {
  Resets r;
  GameStatus& s = r.status;
  s.playMode = 1, s.difficulty = 0, s.lives = 4, s.score = 50, s.stageIndex = 5, s.fpsAverage = 30.0f, s.bombs = 0;
  s.familiar = 2, s.titleEntryCount = 1, s.demoIndex = 2, s.gemGauge = 40;
  ScoreEntry best{};
  // A score large enough to put the current record at rank 0, which the ASSERT confirms first;
  // otherwise the later check for a rank other than 0 would prove nothing.
  best.score = int64_t{1} << 50;
  r.scoreData.SetCurrentRecord(best);
  ASSERT_EQ(r.scoreData.GetRankPosition(0, 0), 0);
  r.task.ResetForTitle(&r.args);
  // The 2 continues belong to play mode 0 at difficulty 0. Play mode 1, still set on entry, would
  // give 0, so the mode has to be cleared before the continues are chosen. The lives end at 0, not
  // at the 5 of that table.
  EXPECT_EQ(std::make_tuple(s.playMode, s.lives, s.score, s.stageIndex, s.continues, s.bombs, s.fpsAverage),
            std::make_tuple(uint8_t{0}, 0, int64_t{0}, 0, 2, 4, 60.0f));
  EXPECT_NE(r.scoreData.GetRankPosition(0, 0), 0);  // the current record was cleared
  // The gauge is emptied and the energy follows familiar 2, while the title entry count and the
  // demo index survive, since they run on from one title to the next.
  EXPECT_EQ(std::make_tuple(s.gemGauge, s.familiarEnergy, s.titleEntryCount, s.demoIndex),
            std::make_tuple(0, 55000, 1, 2));
}

}  // namespace
