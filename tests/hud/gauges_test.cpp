// The gem gauge, the familiars' energy bars, the combo display and the extra lives.
#include <gtest/gtest.h>

#include "hud/CComboBar.h"
#include "hud/CExtendTask.h"
#include "hud/CGemGaugeTask.h"
#include "hud/CManaBar.h"
#include "sound/CSoundManager.h"
#include "stage/chars/CCharTask.h"
#include "tests/hud/HudWorld.h"

namespace {

using hudtest::HudWorld;

// The gauge starts at its home height, y 451, with a frame counter of 0, so after n moves the
// counter reads n.
constexpr GemGaugeParams GAUGE_RECORD{161, 451, 0, 161, 451, 16, 29};
constexpr ManaBarParams BAR_RECORD{244, 470, 0, 0, 244, 470, 244, 48, 128, 18};
constexpr ComboBarParams COMBO_RECORD{128, 64, 0, 128, 64, 162, 30, 128, 14, 0, 1.0f, 1.0f, 0};

// Definition 69 (the announcer) of the kind given, at speed 3; definitions before it are empty.
std::string AnnouncerData(int kind) {
  // Only the kind differs between tests. The speed of 3.0 is read back from the state of the task
  // that the gauge makes.
  return "def 69 announcer kind=" + std::to_string(kind) +
         " speed=3.0 init=@halt initial=@plain\n"
         "type plain script=@halt flags=0x01\n"
         "halt:\n  Halt\n";
}

// The constructor body runs after both members are built, so it can give the world the address of
// the sound manager. The gauge then leaves its effect requests where the tests can read them.
class Gauge : public ::testing::Test {
 protected:
  Gauge() : sound(nullptr) { world.args.sound = &sound; }

  HudWorld world{AnnouncerData(0)};
  CSoundManager sound;
};

// At 65534 nothing happens. At 65535 one move sets the mode, empties the gauge, lifts the energy
// from 10 to 75000, requests the effect and adds the announcer. 75000 is also the cap that
// CManaBar02 keeps, the bar that goes with familiar 1.
TEST_F(Gauge, AFullGaugeStartsTheModeOnceWithItsAnnouncer) {
  auto* gauge = world.Add(new CGemGaugeTask(GAUGE_RECORD));
  world.status.familiar = 1;
  world.status.familiarEnergy = 10;
  world.status.gemGauge = 65534;
  world.Move();
  EXPECT_EQ(world.status.fullGaugeMode, 0);
  EXPECT_EQ(world.controller.tasks.size(), 1u);

  world.status.gemGauge = 65535;
  world.Move();
  EXPECT_EQ(world.status.fullGaugeMode, 1);
  EXPECT_EQ(world.status.gemGauge, 0);
  EXPECT_EQ(world.status.familiarEnergy, 75000);
  EXPECT_TRUE(sound.effectRequests.test(FULL_GAUGE_EFFECT));
  ASSERT_EQ(world.controller.tasks.size(), 2u);
  // The new task stands at the front of the list, ahead of the gauge that made it. The cast gives
  // null for another task type, and the assertion below then stops the test before the state is
  // read.
  auto* announcer = dynamic_cast<CCharTask*>(world.controller.tasks.front());
  ASSERT_NE(announcer, nullptr);
  EXPECT_EQ(announcer->priority, PRI_ENEMY);
  EXPECT_EQ(announcer->state.charId, 69);
  EXPECT_EQ(announcer->state.sprite.x, 640.0f);
  EXPECT_EQ(announcer->state.sprite.y, 240.0f);
  EXPECT_EQ(announcer->state.speed, 3.0f);
  EXPECT_EQ(gauge->params.frameCounter, 2);

  // While the mode lasts a full gauge starts nothing.
  sound.ClearRequests();
  // 70000 lies above the trigger value, yet it is neither emptied nor cut back while the mode is
  // 1.
  world.status.gemGauge = 70000;
  world.Move();
  EXPECT_EQ(world.status.gemGauge, 70000);
  EXPECT_FALSE(sound.effectRequests.test(FULL_GAUGE_EFFECT));
  EXPECT_EQ(world.controller.tasks.size(), 2u);
}

// Each kind needs a fresh world, because a mode that is already on would block the next start. For
// the kinds that make nothing, the gauge remains the only task.
TEST(GaugeSpawn, OnlyKindsZeroFourSixAndEightAppearTheModeStartsAnyway) {
  for (int kind = 0; kind <= 11; ++kind) {
    SCOPED_TRACE(kind);
    HudWorld world(AnnouncerData(kind));
    world.Add(new CGemGaugeTask(GAUGE_RECORD));
    world.status.familiar = 4;  // no cap: the energy stays
    world.status.familiarEnergy = 7;
    world.status.gemGauge = 65535;
    world.Move();
    EXPECT_EQ(world.status.fullGaugeMode, 1);
    EXPECT_EQ(world.status.familiarEnergy, 7);
    const bool made = kind == 0 || kind == 4 || kind == 6 || kind == 8;
    EXPECT_EQ(world.controller.tasks.size(), made ? 2u : 1u);
    if (made) {
      EXPECT_EQ(world.controller.tasks.front()->priority, GaugeSpawnPriority(kind));
    }
  }
}

TEST(GaugeSpawn, PriorityByKind) {
  // The index is the kind. A value outside the table, here -3, falls back to PRI_SCREEN, which
  // kinds 4 and 11 get as well.
  const int32_t expected[] = {PRI_ENEMY,       PRI_PLAYER,    PRI_ENEMY_SHOT, PRI_PLAYER_SHOT,
                              PRI_SCREEN,      PRI_PLAYER_SHOT, PRI_CANCELLER, PRI_ITEM,
                              PRI_ITEM,        PRI_PLAYER_SHOT, PRI_ITEM,      PRI_SCREEN};
  for (int kind = 0; kind < 12; ++kind) EXPECT_EQ(GaugeSpawnPriority(kind), expected[kind]) << kind;
  EXPECT_EQ(GaugeSpawnPriority(-3), PRI_SCREEN);
}

TEST(GaugeDraw, BarIsTheGaugesShareOrFullAndMagentaInTheMode) {
  HudWorld world;
  auto* gauge = world.Add(new CGemGaugeTask(GAUGE_RECORD));
  world.status.gemGauge = 32768;
  world.Move();
  world.Draw();
  // The checks below rely on this drawing order, with the bar last. Its rect starts at 391 and is
  // 100 wide when full, so 32768 / 65535 * 100 = 50.0008 is cut to 50.
  ASSERT_EQ(world.Rects(7), (std::vector<int32_t>{392, 390, 390, 391}));
  const auto& layer = world.Layer(7);
  EXPECT_EQ(layer[0].sprite.x, 85.0f);
  EXPECT_EQ(layer[1].sprite.alpha, 128);
  EXPECT_EQ(layer[1].sprite.x, 163.0f);
  const SpritePayload& bar = layer[3].sprite;
  EXPECT_EQ(layer[3].kind, DRAW_WAVE_SPRITE);
  EXPECT_EQ(bar.rect.right, 391 + 50) << "32768 / 65535 of the width, truncated";
  EXPECT_EQ(bar.color, 0xFFFFFFu);
  EXPECT_EQ(bar.wavePhase, 4);

  // The gauge value is still 32768 here, so the full width of 100 comes from the mode and not from
  // the share.
  world.status.fullGaugeMode = 1;
  gauge->params.frameCounter = 33;
  gauge->params.y = 525;  // slid out: drawn at the top, 525 - (480 + 16)
  world.Draw();
  // Draw replaces the contents of the layer, so the bar is fetched again before it is checked.
  const SpritePayload& full = world.Layer(7)[3].sprite;
  EXPECT_EQ(full.rect.right, 391 + 100);
  EXPECT_EQ(full.color, 0xFF00FFu);
  EXPECT_EQ(full.wavePhase, 8);
  EXPECT_EQ(full.y, 29.0f);
}

// A player at 421 sends all three parts away. At 63 the gauge is already on its way back, 2 a
// move: 525 to 523. The remaining 72 take 36 moves, so 60 are enough to show that it stops at
// home.
TEST(GaugeSlide, LowerGaugesStopAtTheirLimitsTheComboLeavesByTheTop) {
  HudWorld world;
  auto* gauge = world.Add(new CGemGaugeTask(GAUGE_RECORD));
  auto* bar = world.Add(new CManaBar03(BAR_RECORD));
  auto* combo = world.Add(new CComboBar(COMBO_RECORD));
  world.status.familiarEnergy = 55000;
  world.status.playerY = 421;
  for (int i = 0; i < 40; ++i) world.Move();
  EXPECT_EQ(gauge->params.y, 525.0f);
  EXPECT_EQ(bar->params.y, 546.0f);
  // 17 steps leave the combo at 64 - 93.5 = -29.5, still above -32, so an 18th follows and it
  // rests at -35.
  EXPECT_EQ(combo->params.y, -35.0f) << "64 - 5.5 a frame while above -32";
  world.status.playerY = 63;
  world.Move();
  EXPECT_EQ(gauge->params.y, 523.0f);
  world.status.playerY = 240;
  for (int i = 0; i < 60; ++i) world.Move();
  EXPECT_EQ(gauge->params.y, 451.0f);
  EXPECT_EQ(bar->params.y, 470.0f);
  EXPECT_EQ(combo->params.y, 64.0f);
}

// A move first regenerates, then cuts the energy to the cap, and drains last if the mode is on.
// The order shows in the numbers: 65500 + 130 ends at 65535, and the first drain starts from
// exactly there.
TEST(ManaBar, RegenerationStopsAtTheCapAndDrainEndsTheMode) {
  HudWorld world;
  world.Add(new CManaBar01(BAR_RECORD));
  world.status.familiarEnergy = 65500;
  world.Move();
  EXPECT_EQ(world.status.familiarEnergy, 65535);
  world.Move();
  EXPECT_EQ(world.status.familiarEnergy, 65535);

  world.status.fullGaugeMode = 1;
  world.Move();
  EXPECT_EQ(world.status.familiarEnergy, 65535 - 250) << "+110 is cut off at the cap";
  // Below the cap both amounts count: 65285 + 110 - 250 = 65145, a net loss of 140.
  world.Move();
  EXPECT_EQ(world.status.familiarEnergy, 65535 - 250 - 140);

  // The familiar spent energy: no regeneration next frame, the drain applies.
  world.status.familiarEnergy = 1000;
  // 1000 is less than the 65145 left by the last move, which is how spending shows. The 110 is
  // withheld, so 1000 - 250 = 750.
  world.Move();
  EXPECT_EQ(world.status.familiarEnergy, 750);
  // 140 is again below what the last move left, so the drain of 250 takes it under zero. That ends
  // the mode and refills the energy to the cap.
  world.status.familiarEnergy = 140;
  world.Move();
  EXPECT_EQ(world.status.familiarEnergy, 65535);
  EXPECT_EQ(world.status.fullGaugeMode, 0);
}

TEST(ManaBar, EachFamiliarHasItsRegenerationCapAndOffset) {
  struct Case {
    CManaBar* bar;
    int32_t regenerationOff, regenerationOn, cap;
    float frameX;
  };
  for (const Case& c : {Case{new CManaBar01(BAR_RECORD), 130, 110, 65535, 226},
                        Case{new CManaBar02(BAR_RECORD), 110, 110, 75000, 246},
                        Case{new CManaBar03(BAR_RECORD), 110, 110, 55000, 220}}) {
    SCOPED_TRACE(c.cap);
    HudWorld world;
    world.Add(c.bar);
    world.status.familiarEnergy = 1000;
    world.Move();
    // For CManaBar01 this gives 1130, then 1130 + 110 - 250 = 990 in the mode. It is the only one
    // of the three whose regeneration differs between the two states.
    EXPECT_EQ(world.status.familiarEnergy, 1000 + c.regenerationOff);
    world.status.fullGaugeMode = 1;
    world.Move();
    EXPECT_EQ(world.status.familiarEnergy, 1000 + c.regenerationOff + c.regenerationOn - 250);
    world.status.fullGaugeMode = 0;
    world.status.familiarEnergy = c.cap + 5;
    // Pass2 without a move cuts the excess of 5 by itself, so the cap holds even when the energy
    // is raised after the bar has moved.
    world.Pass2();
    EXPECT_EQ(world.status.familiarEnergy, c.cap);
    world.Draw();
    ASSERT_EQ(world.Rects(7), (std::vector<int32_t>{30, 30, 31, 176}));
    // The frame is placed relative to the record's x of 244: 18 to the left, 2 to the right or 24
    // to the left.
    EXPECT_EQ(world.Layer(7)[1].sprite.x, c.frameX);
    EXPECT_EQ(world.Layer(7)[2].sprite.color, 0xFFEE00u) << "a full bar is yellow";
  }
}

TEST(ManaBar, DrawColoursPhasesAndTheTopEdge) {
  HudWorld world;
  auto* bar = world.Add(new CManaBar02(BAR_RECORD));
  // The counter is set by hand and no move follows, so every phase below derives from 35.
  bar->params.frameCounter = 35;
  world.status.familiarEnergy = 37500;  // r = 0.5
  world.Draw();
  const auto& layer = world.Layer(7);
  ASSERT_EQ(layer.size(), 4u);
  EXPECT_EQ(layer[0].sprite.textureSlot, 3);
  EXPECT_EQ(layer[0].sprite.color, 0u);
  EXPECT_EQ(layer[0].sprite.alpha, 160);
  EXPECT_EQ(layer[0].sprite.x, 250.0f);
  EXPECT_EQ(layer[0].sprite.y, 474.0f);
  EXPECT_EQ(layer[1].sprite.y, 469.0f);
  EXPECT_EQ(layer[2].kind, DRAW_WAVE_SPRITE);
  EXPECT_EQ(layer[2].sprite.rect.right, 31 + 50);
  EXPECT_EQ(layer[2].sprite.color, 0x2AFF71u);
  // The phase fits 8 a frame wrapped at 256: 35 * 8 = 280 leaves 24. The slow wave further down
  // fits 4 a frame: 35 * 4 = 140.
  EXPECT_EQ(layer[2].sprite.wavePhase, 24);
  EXPECT_EQ(layer[3].sprite.textureSlot, 4);
  EXPECT_EQ(layer[3].sprite.x, 94.0f);

  world.status.familiarEnergy = 15000;  // r = 0.2: the slow wave
  world.Draw();
  EXPECT_EQ(world.Layer(7)[2].sprite.wavePhase, 140);
  world.status.fullGaugeMode = 1;
  world.Draw();
  EXPECT_EQ(world.Layer(7)[2].sprite.color, 0xFF00B0u);
  // In the mode the wave runs backwards at the fast rate, although the share is still 0.2.
  EXPECT_EQ(world.Layer(7)[2].sprite.wavePhase, 255 - 24);

  bar->params.y = 546;  // slid out: 546 - (480 + 18)
  world.Draw();
  // The wrapped height is 48, and this entry is drawn 4 below it, just as entry 0 above sits at
  // 474 for a y of 470.
  EXPECT_EQ(world.Layer(7)[3].sprite.y, 52.0f);
}

// The timer reaching 0 does not end the combo. The count is cleared by the next move, which finds
// the timer already at 0. Alpha rises by 8 a move to 248 and falls by 4 during the fade.
TEST(Combo, CountsTheTimerDownThenEndsTheComboAndFades) {
  HudWorld world;
  auto* combo = world.Add(new CComboBar(COMBO_RECORD));
  world.status.comboCount = 12;
  world.status.comboTimer = 180;
  for (int i = 0; i < 180; ++i) world.Move();
  EXPECT_EQ(world.status.comboTimer, 0);
  EXPECT_EQ(world.status.comboCount, 12);
  EXPECT_EQ(combo->params.shownCount, 12);
  EXPECT_EQ(combo->params.alpha, 248u);
  EXPECT_EQ(combo->params.scaleX, 1.0f);
  world.Move();
  EXPECT_EQ(world.status.comboCount, 0);
  EXPECT_EQ(combo->params.alpha, 244u);
  EXPECT_EQ(combo->params.shownCount, 12) << "the last count stays while it fades";
  // 61 moves at 4 each use up the remaining 244. Meanwhile only the horizontal scale grows, from 1
  // to 3.
  for (int i = 0; i < 61; ++i) world.Move();
  EXPECT_EQ(combo->params.alpha, 0u);
  EXPECT_EQ(combo->params.scaleX, 3.0f);
  EXPECT_EQ(combo->params.scaleY, 1.0f);

  // The next combo shrinks in from three times its width.
  world.status.comboTimer = 180;
  world.Move();
  EXPECT_EQ(combo->params.scaleX, 2.9f);
  EXPECT_EQ(combo->params.alpha, 8u);
}

TEST(Combo, DrawsLabelFramesTimerHitAndTheThrownCount) {
  HudWorld world;
  auto* combo = world.Add(new CComboBar(COMBO_RECORD));
  combo->params.alpha = 201;
  combo->params.shownCount = 37;
  world.status.comboTimer = 171;  // t = 0.95: lift 19.2
  world.Draw();
  // A character's rect number is its code plus 2. The two 34s are therefore blanks (32 + 2)
  // between HIT and the count, which puts the '3' at index 9.
  ASSERT_EQ(world.Rects(7),
            (std::vector<int32_t>{177, 179, 179, 180, 'H' + 2, 'I' + 2, 'T' + 2, 34, 34, '3' + 2, '7' + 2}));
  const auto& layer = world.Layer(7);
  EXPECT_EQ(layer[0].sprite.alpha, 201);
  EXPECT_EQ(layer[1].sprite.alpha, 100);
  EXPECT_EQ(layer[3].sprite.alpha, 255);
  EXPECT_EQ(layer[3].kind, DRAW_SPRITE);
  EXPECT_EQ(layer[3].sprite.rect.right, 180 + 95) << "171 / 180 of the width";
  EXPECT_EQ(layer[5].sprite.x, 156.0f);
  EXPECT_EQ(layer[5].sprite.y, 76.0f);
  EXPECT_EQ(layer[5].sprite.scaleX, 0.45f);
  EXPECT_EQ(layer[5].sprite.blendMode, 6);
  EXPECT_EQ(layer[9].sprite.x, 94.0f);
  // The expected height is computed in float because the comparison is exact and 68 - 19.2 has no
  // exact float value.
  const float t = 171.0f / 180.0f;
  EXPECT_EQ(layer[9].sprite.y, 68.0f - (t - 0.8f) * 128.0f);

  world.status.comboTimer = 144;  // t = 0.8: no lift
  world.Draw();
  EXPECT_EQ(world.Layer(7)[9].sprite.y, 68.0f);
}

// Thresholds are 10000000 plus multiples of 60000000, and the first one not below the score is
// taken, so an equal score keeps its threshold. For INT64_MAX the next step would overflow, and
// the last threshold that fits is used although it lies below the score.
TEST(Extend, FirstThresholdFromTheStartingScore) {
  struct Case {
    int64_t score, threshold;
  };
  for (const Case& c : {Case{0, 10000000}, Case{9999999, 10000000}, Case{10000000, 10000000},
                        Case{10000001, 70000000}, Case{70000000, 70000000}, Case{70000001, 130000000},
                        Case{INT64_MAX, 9223372036810000000}}) {
    HudWorld world;
    world.status.score = c.score;
    CExtendTask extend(&world.args);
    EXPECT_EQ(extend.nextExtend, c.threshold) << c.score;
  }
}

// The task starts with threshold 70000000. Each move handles one threshold, so a large jump in
// score is worked off over several frames: 70000000, 130000000, then 190000000.
TEST(Extend, OneLifePerFrameAndNoneAboveNine) {
  HudWorld world;
  CSoundManager sound(nullptr);
  world.args.sound = &sound;
  world.status.score = 70000000;
  world.status.lives = 8;
  auto* extend = world.Add(new CExtendTask(&world.args), PRI_EXTEND);
  world.status.score = 200000000;  // past two thresholds
  world.Move();
  EXPECT_EQ(world.status.lives, 9);
  EXPECT_EQ(extend->nextExtend, 130000000);
  EXPECT_TRUE(sound.effectRequests.test(EXTEND_EFFECT));
  sound.ClearRequests();
  // With nine lives the threshold still advances and the effect is still requested; only the life
  // is left out.
  world.Move();
  EXPECT_EQ(world.status.lives, 9);
  EXPECT_EQ(extend->nextExtend, 190000000);
  EXPECT_TRUE(sound.effectRequests.test(EXTEND_EFFECT));
  world.Move();
  EXPECT_EQ(extend->nextExtend, 250000000);
  sound.ClearRequests();
  // 250000000 is above the score of 200000000, so this move changes nothing and requests no sound.
  world.Move();
  EXPECT_EQ(extend->nextExtend, 250000000);
  EXPECT_FALSE(sound.effectRequests.test(EXTEND_EFFECT));
}

}  // namespace
