// The status frame and the HUD parts: what they build, draw and write back for given game status.
#include <gtest/gtest.h>

#include <typeinfo>

#include "hud/CBombStock.h"
#include "hud/CFace.h"
#include "hud/CFps.h"
#include "hud/CGemGaugeTask.h"
#include "hud/CManaBar.h"
#include "hud/CPointTask.h"
#include "hud/CStatusFrame.h"
#include "hud/CZankiTask.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/hud/HudWorld.h"

namespace {

using hudtest::HudWorld;

// Home is x 416, y 470. The digit and slide tests below measure from these two values.
PointParams ScoreRecord() { return PointParams{416, 470, 0, 470, 24, 24}; }

// The frame's constructor puts the parts straight into the controller's list. They all share one
// priority, so the list keeps the order in which they were made. Familiar 3 has no bar, which
// leaves four parts instead of five.
TEST(StatusFrame, MakesTheLowerEdgePartsInOrderWithTheFamiliarsBar) {
  struct Case {
    int32_t familiar;
    const std::type_info* bar;  // nullptr: no bar
  };
  for (const Case& c : {Case{0, &typeid(CManaBar01)}, Case{1, &typeid(CManaBar02)}, Case{2, &typeid(CManaBar03)},
                        Case{3, nullptr}}) {
    SCOPED_TRACE(c.familiar);
    HudWorld world;
    world.status.familiar = c.familiar;
    CStatusFrame frame(StatusFrameParams{}, &world.args);
    std::vector<const std::type_info*> expected{&typeid(CFace)};
    if (c.bar) expected.push_back(c.bar);
    expected.insert(expected.end(), {&typeid(CPointTask), &typeid(CBombStock), &typeid(CGemGaugeTask)});
    // The size must match before the loop, since the loop indexes the expected types by the number
    // of tasks.
    ASSERT_EQ(world.controller.tasks.size(), expected.size());
    size_t i = 0;
    for (CTaskControlBase* task : world.controller.tasks) {
      // typeid on the dereferenced pointer gives the exact dynamic type, so one bar class cannot
      // pass for another.
      EXPECT_EQ(typeid(*task), *expected[i++]);
      EXPECT_EQ(task->priority, PRI_HUD);
    }
  }
}

// 4 and -1 are the values just outside both ends. The world is built inside the statement because
// gtest runs that statement in a child process, whose exit code and error output are then checked.
TEST(StatusFrameDeathTest, AFamiliarOutsideZeroToThreeEndsTheProgram) {
  for (int32_t familiar : {4, -1}) {
    EXPECT_EXIT(
        {
          plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
          HudWorld world;
          world.status.familiar = familiar;
          CStatusFrame frame(StatusFrameParams{}, &world.args);
        },
        ::testing::ExitedWithCode(255), "familiar");
  }
}

// The cut is written back to the game status, not only applied to the drawing: 12 becomes 9.
TEST(Lives, AboveNineAreCutToNineAndDrawnInTwoRows) {
  HudWorld world;
  auto* lives = world.Add(new CZankiTask(ZankiParams{160, 17, 0, 160, 17}));
  world.status.lives = 12;
  world.Frame();
  EXPECT_EQ(world.status.lives, 9);
  const auto& layer = world.Layer(7);
  ASSERT_EQ(layer.size(), 9u);
  // Five icons fit in a row, 40 apart, starting 40 left of the record's x of 160. The remaining
  // four repeat the same columns 18 lower.
  const float xs[9] = {120, 160, 200, 240, 280, 120, 160, 200, 240};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(layer[i].sprite.textureSlot, 5);
    EXPECT_EQ(layer[i].sprite.rect.left, 2);
    EXPECT_EQ(layer[i].sprite.alpha, 224);
    EXPECT_EQ(layer[i].sprite.x, xs[i]) << i;
    EXPECT_EQ(layer[i].sprite.y, i < 5 ? 17.0f : 35.0f) << i;
  }
  world.status.lives = 0;
  world.Draw();
  EXPECT_TRUE(world.Layer(7).empty());
  EXPECT_EQ(lives->params.y, 17.0f);
}

// Short scores are padded with zeros and long ones keep their last eleven characters:
// 123456789012345 loses its leading 1234. A minus sign takes up one of the eleven places.
TEST(Score, DigitsAreElevenCharactersOfTheSixtyFourBitScore) {
  struct Case {
    int64_t score;
    const char* digits;
  };
  for (const Case& c : {Case{0, "00000000000"}, Case{1230, "00000001230"}, Case{99999999999, "99999999999"},
                        Case{123456789012345, "56789012345"}, Case{-5, "-0000000005"}}) {
    // One more than the digit count leaves room for the terminating zero.
    char digits[SCORE_DIGITS + 1];
    FormatScoreDigits(c.score, digits);
    EXPECT_STREQ(digits, c.digits) << c.score;
  }
}

// Entry 0 is the label, so digit i is entry 1 + i. The digit heights are not checked here, because
// digits that have just changed are still hopping in the first frame.
TEST(Score, LabelAndGlyphsOfEachDigit) {
  HudWorld world;
  world.Add(new CPointTask(ScoreRecord()));
  world.status.score = 9876543210;
  world.Frame();
  const auto& layer = world.Layer(7);
  ASSERT_EQ(layer.size(), 12u);
  EXPECT_EQ(layer[0].sprite.rect.left, 175);
  EXPECT_EQ(layer[0].sprite.x, 380.0f);
  EXPECT_EQ(layer[0].sprite.y, 476.0f);
  const char* text = "09876543210";
  for (int i = 0; i < 11; ++i) {
    const SpritePayload& d = layer[1 + i].sprite;
    EXPECT_EQ(d.rect.left, text[i] + 2);
    EXPECT_EQ(d.x, 416.0f + 21.0f * static_cast<float>(i));
    EXPECT_EQ(d.blendMode, 6);
    EXPECT_EQ(d.scaleX, 0.8f);
    EXPECT_EQ(d.scaleY, 0.8f);
  }
}

// 1230 reads "00000001230", so against a start of all zeros only places 7, 8 and 9 change. The hop
// starts at 22 and loses 1 a frame; frame n is stored at ys[n - 1].
TEST(Score, ChangedDigitsHopAndSinkBackWhileFlickering) {
  HudWorld world;
  auto* score = world.Add(new CPointTask(ScoreRecord()));
  world.status.score = 1230;
  std::vector<std::vector<float>> ys;
  for (int frame = 0; frame < 25; ++frame) {
    world.Frame();
    std::vector<float> y;
    // Starting at 1 skips the label, so the stored index equals the digit's place.
    for (size_t i = 1; i < world.Layer(7).size(); ++i) y.push_back(world.Layer(7)[i].sprite.y);
    ys.push_back(y);
  }
  // Frame counter 1: a hop frame; digits 7, 8, 9 ("1", "2", "3") start at 22.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(ys[0][i], (i >= 7 && i <= 9) ? 448.0f : 470.0f) << i;
  // Counter 3 (mod 5 = 3): no hop drawn; counter 5 (mod 5 = 0): hop 22 - 4.
  EXPECT_EQ(ys[2][8], 470.0f);
  // In frame 5 the hop has sunk four times, 22 - 4 = 18, and it is subtracted from the home
  // height.
  EXPECT_EQ(ys[4][8], 470.0f - 18.0f);
  EXPECT_EQ(score->params.digitHop[8], 0) << "sunk back after 22 frames";
  EXPECT_EQ(ys[24][8], 470.0f);

  // A score back at 0 clears every hop at once.
  world.status.score = 5;
  world.Frame();
  EXPECT_EQ(score->params.digitHop[10], 22);
  world.status.score = 0;
  // The last digit changes from 5 to 0 here, yet it gets no new hop: the zero score clears the
  // whole array instead.
  world.Frame();
  for (uint8_t hop : score->params.digitHop) EXPECT_EQ(hop, 0);
}

// One move shows both the trigger and the step. The face leaves sideways by 5 once the player is
// past 360. The lives leave by 5.5 at either end, the rate display only at the top, and the score
// and bombs go down by 4 only at the bottom.
TEST(Slide, TriggersAreStrictAndEachPartHasItsEdge) {
  struct Case {
    float playerY;
    bool faceAway, livesAway, fpsAway, lowAway;
  };
  for (const Case& c : {Case{420, true, false, false, false}, Case{421, true, true, false, true},
                        Case{64, false, false, false, false}, Case{63, false, true, true, false},
                        Case{360, false, false, false, false}, Case{361, true, false, false, false}}) {
    SCOPED_TRACE(c.playerY);
    HudWorld world;
    auto* face = world.Add(new CFace(FaceParams{48, 420, 48, 420, 0}));
    auto* lives = world.Add(new CZankiTask(ZankiParams{160, 17, 0, 160, 17}));
    auto* fps = world.Add(new CFps(FpsParams{320, 16, 0, 0, 320, 16}));
    auto* score = world.Add(new CPointTask(ScoreRecord()));
    auto* bombs = world.Add(new CBombStock(BombStockParams{144, 438, 0, 144, 438, 144, 16, 128, 16}));
    world.status.playerY = c.playerY;
    world.Move();
    EXPECT_EQ(face->params.x, c.faceAway ? 43.0f : 48.0f);
    EXPECT_EQ(lives->params.y, c.livesAway ? 11.5f : 17.0f);
    EXPECT_EQ(fps->params.y, c.fpsAway ? 10.5f : 16.0f);
    EXPECT_EQ(score->params.y, c.lowAway ? 474.0f : 470.0f);
    EXPECT_EQ(bombs->params.y, c.lowAway ? 442.0f : 438.0f);
  }
}

TEST(Slide, LowerPartsStopAtTheirLimitAndComeBackExactlyHome) {
  HudWorld world;
  auto* score = world.Add(new CPointTask(ScoreRecord()));
  auto* face = world.Add(new CFace(FaceParams{48, 420, 48, 420, 0}));
  world.status.playerY = 421;
  // 14 steps of 4 reach 470 + 56 = 526. That is still short of 528, so one more full step is taken
  // and only the move after it pulls the value back.
  for (int i = 0; i < 14; ++i) world.Move();
  EXPECT_EQ(score->params.y, 526.0f);
  world.Move();
  EXPECT_EQ(score->params.y, 530.0f) << "the step past the limit stays for a frame";
  world.Move();
  EXPECT_EQ(score->params.y, 528.0f);
  world.Move();
  EXPECT_EQ(score->params.y, 528.0f);
  for (int i = 0; i < 30; ++i) world.Move();
  // 20 steps of 5 are needed: after 19 the face is at -47, still above -48, and the last one
  // leaves it at -52.
  EXPECT_EQ(face->params.x, -52.0f) << "x - 5 while above -48";

  world.status.playerY = 200;
  // The way back is 2 a move, so 58 take exactly 29 moves. The further moves show that neither
  // part runs past its home.
  for (int i = 0; i < 29; ++i) world.Move();
  EXPECT_EQ(score->params.y, 470.0f);
  for (int i = 0; i < 50; ++i) world.Move();
  EXPECT_EQ(face->params.x, 48.0f);
  EXPECT_EQ(score->params.y, 470.0f);
}

// Only the drawn height wraps; params.y keeps the real one. From 488 on, 480 + 16 is subtracted,
// giving -8 for 488 and 16 for 512, while 487 is drawn as it is. The label follows the wrapped
// height, 4 lower.
TEST(BombStock, IconsWrapToTheTopOnceHalfBelowTheScreen) {
  HudWorld world;
  auto* bombs = world.Add(new CBombStock(BombStockParams{144, 438, 0, 144, 438, 144, 16, 128, 16}));
  world.status.bombs = 3;
  world.Draw();
  ASSERT_EQ(world.Rects(7), (std::vector<int32_t>{178, 172, 172, 172}));
  EXPECT_EQ(world.Layer(7)[0].sprite.x, 95.0f);
  EXPECT_EQ(world.Layer(7)[0].sprite.y, 442.0f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(world.Layer(7)[1 + i].sprite.x, 126.0f + 18.0f * static_cast<float>(i));
    EXPECT_EQ(world.Layer(7)[1 + i].sprite.y, 438.0f);
  }
  struct Case {
    float y, drawnAt;
  };
  for (const Case& c : {Case{487, 487}, Case{488, -8}, Case{512, 16}}) {
    bombs->params.y = c.y;
    world.Draw();
    EXPECT_EQ(world.Layer(7)[1].sprite.y, c.drawnAt) << c.y;
    EXPECT_EQ(world.Layer(7)[0].sprite.y, c.drawnAt + 4.0f) << c.y;
  }
  world.status.playerY = 430;
  // The last case left y at 512, so these moves show that the limit holds, not that it is reached.
  for (int i = 0; i < 40; ++i) world.Move();
  EXPECT_EQ(bombs->params.y, 512.0f);
}

// Drawing without a move beforehand leaves the face at the position given in its record.
TEST(Face, SecondSheetFirstRect) {
  HudWorld world;
  world.Add(new CFace(FaceParams{48, 420, 48, 420, 0}));
  world.Draw();
  ASSERT_EQ(world.Layer(7).size(), 1u);
  const SpritePayload& s = world.Layer(7)[0].sprite;
  EXPECT_EQ(s.textureSlot, 5);
  EXPECT_EQ(s.rect.left, 1);
  EXPECT_EQ(s.x, 48.0f);
  EXPECT_EQ(s.y, 420.0f);
  EXPECT_EQ(s.z, 1.0f);
  EXPECT_EQ(s.blendMode, 1);
  EXPECT_EQ(s.alpha, 255);
  EXPECT_EQ(s.color, 0xFFFFFFu);
}

// The new average is the mean of the new rate and the old average, taken once per change: (62 +
// 60) / 2 = 61, however many moves follow with 62.
TEST(Fps, AverageMovesOnlyWhenThePerSecondCountChanges) {
  HudWorld world;
  auto* fps = world.Add(new CFps(FpsParams{320, 16, 0, 0, 320, 16}));
  world.status.fpsAverage = 60.0f;
  world.app.framesPerSecond = 0;
  world.Move();
  EXPECT_EQ(world.status.fpsAverage, 60.0f) << "0 equals the starting comparison value";
  world.app.framesPerSecond = 62;
  for (int i = 0; i < 300; ++i) world.Move();
  EXPECT_EQ(world.status.fpsAverage, 61.0f);
  EXPECT_EQ(fps->params.lastRate, 62);
  // The mean of 61 and 61 leaves the average alone, but it does change the remembered rate.
  // Without this step the return to 62 would not count as a change.
  world.app.framesPerSecond = 61;
  world.Move();
  EXPECT_EQ(world.status.fpsAverage, 61.0f);
  world.app.framesPerSecond = 62;
  world.Move();
  EXPECT_EQ(world.status.fpsAverage, 61.5f);
  world.app.framesPerSecond = 59;
  world.Move();
  EXPECT_EQ(world.status.fpsAverage, (59.0f + 61.5f) * 0.5f);
}

TEST(Fps, LabelAlwaysDigitsOnlyForARateAboveZero) {
  HudWorld world;
  auto* fps = world.Add(new CFps(FpsParams{320, 16, 0, 0, 320, 16}));
  world.Draw();
  EXPECT_EQ(world.Rects(7), std::vector<int32_t>{341});
  EXPECT_EQ(world.Layer(7)[0].sprite.y, 28.0f);
  EXPECT_TRUE(world.Layer(3).empty());
  // Setting the remembered rate directly avoids a move, which would also change the average.
  fps->params.lastRate = 59;
  world.Draw();
  // The digits go to layer 3 while the label stays on layer 7. The second digit sits 10 to the
  // right of the record's x.
  ASSERT_EQ(world.Rects(3), (std::vector<int32_t>{'5' + 2, '9' + 2}));
  const SpritePayload& second = world.Layer(3)[1].sprite;
  EXPECT_EQ(second.x, 330.0f);
  EXPECT_EQ(second.y, 16.0f);
  EXPECT_EQ(second.blendMode, 6);
  EXPECT_EQ(second.alpha, 224);
  EXPECT_EQ(second.scaleX, 0.5f);
  EXPECT_EQ(second.scaleY, 0.5f);
}

}  // namespace
