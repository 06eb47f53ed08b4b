// The player: movement by the key word, the button machinery, bombs, hits, familiars; the revival task.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <set>

#include "core/Ckeyinput.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "score/CScoreData.h"
#include "screens/CContinueTask.h"
#include "stage/chars/CPlayerRevivalTask.h"
#include "stage/chars/CPlayerTask.h"
#include "tests/stage/CharWorld.h"

namespace {

using q7test::CharWorld;

// Players 0 (characters 0 and 3), 48 and 59 share one set of labelled types; every type runs the
// control loop but the death type. Familiars 9, 10, 40, 43 and 53 show the labels sent to children.
const char* const PLAYERS = R"(
def 0 player speed=4.0 kind=1 init=@halt first=@level count=11 initial=@level
type level label=1 coll=1 script=@control flags=0x01
type up label=2 coll=1 script=@control flags=0x01
type down label=3 coll=1 script=@control flags=0x01
type front label=4 coll=1 script=@control flags=0x01
type rear label=5 coll=1 script=@control flags=0x01
type frontUp label=6 coll=1 script=@control flags=0x01
type rearUp label=7 coll=1 script=@control flags=0x01
type frontDown label=8 coll=1 script=@control flags=0x01
type rearDown label=9 coll=1 script=@control flags=0x01
type death label=10 script=@halt flags=0x01
type bomb label=14 coll=1 script=@control flags=0x01
def 9 familiarLow init=@halt first=@idle count=4 initial=@idle
type idle label=0 script=@halt flags=0x01
type chargeEnd label=25 script=@halt flags=0x01
type chargeFront label=26 script=@halt flags=0x01
type chargeRear label=27 script=@halt flags=0x01
def 10 familiarHigh init=@halt first=@idle count=4 initial=@idle
def 40 familiarB init=@halt first=@idle count=4 initial=@idle
def 43 familiarC init=@halt first=@idle count=4 initial=@idle
def 48 playerTwo speed=3.0 kind=1 init=@halt first=@level count=11 initial=@level
def 53 familiarD init=@halt first=@idle count=4 initial=@idle
def 59 playerThree speed=5.0 kind=1 init=@halt first=@level count=11 initial=@level
halt:
  Halt
control:
  LoopBegin 1000000
  PlayerControl
  LoopEnd
  Jump @control
)";

// Wires a CharWorld to its own key input and score data and puts a revival task in the controller.
// Tests reach the player through that task, so a world has no player until a frame has run.
class PlayerWorld {
 public:
  PlayerWorld() : world(PLAYERS) {
    // The world gets plain pointers to members of this object, so it must not be used beyond the
    // object's lifetime.
    world.args.keyInput = &keys;
    world.args.scoreData = &scores;
    world.status.lives = 3;
    world.status.familiar = 0;
    world.status.bombs = 4;
    // The reference starts empty and the revival task fills it when it creates a player. The two
    // numbers are the start point, x -192 and y 320, which lies left of the area the player is
    // later clamped to.
    revival = new CPlayerRevivalTask(PlayerRevivalParams{TaskRef(), -192.0f, 320.0f});
    // The task is handed to the controller here, and nothing in this class deletes it.
    world.controller.AddTask(PRI_HUD, revival);
  }

  // The first frame brings the player in; it moves from the next one.
  CPlayerTask* Enter() {
    world.Frame();
    return Player();
  }

  // Reads the revival task's own reference, so the result changes as players come and go. It is
  // null before the first entry, after a death has been noticed and when no player could be made.
  CPlayerTask* Player() { return dynamic_cast<CPlayerTask*>(revival->params.player.Get()); }

  // typeIndex is a position in the loaded type table, not a label, so it is looked up to get the
  // number written in PLAYERS. Tests compare labels because these stay the same if the definitions
  // are reordered.
  int32_t Label(const CCharTask* c) { return world.data.Type(static_cast<uint32_t>(c->state.typeIndex)).label; }

  // One frame with the given key word.
  void Press(KeyBits word) {
    // Sets the key word alone. A test that depends on a hold counter has to write holdCount itself
    // before calling this.
    keys.keyWord = word;
    world.Frame();
  }

  CharWorld world;
  Ckeyinput keys;
  CScoreData scores;
  CPlayerRevivalTask* revival = nullptr;
};

TEST(PlayerTask, KeysGiveDirectionSpeedAndLabel) {
  struct Case {
    KeyBits keys;
    int16_t direction;  // the player starts facing 100; no key or keys that cancel out keep it
    float speed;
    int32_t label;
  };
  // A full turn is 4096 units: right is 0, up 1024, left 2048 and down 3072. Diagonals lie
  // halfway, so down with right is (3072 + 4096) / 2 = 3584. The vertical key picks the label,
  // while purely horizontal movement stays at label 1.
  const Case cases[] = {
      {0, 100, 0.0f, 1},
      {KEY_RIGHT, 0, 4.0f, 1},
      {KEY_DOWN, 3072, 4.0f, 3},
      {KEY_DOWN | KEY_RIGHT, 3584, 4.0f, 3},
      {KEY_LEFT, 2048, 4.0f, 1},
      {KEY_LEFT | KEY_DOWN, 2560, 4.0f, 3},
      {KEY_UP, 1024, 4.0f, 2},
      {KEY_UP | KEY_RIGHT, 512, 4.0f, 2},
      {KEY_UP | KEY_LEFT, 1536, 4.0f, 2},
      {KEY_UP | KEY_DOWN, 100, 4.0f, 2},  // label 3 first, then 2
      {KEY_LEFT | KEY_RIGHT, 100, 4.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new world for each row keeps held frames, tap windows and the last direction from leaking
    // into the next case.
    PlayerWorld pw;
    CPlayerTask* player = pw.Enter();
    ASSERT_NE(player, nullptr);
    // No key combination in the table yields 100, so finding it afterwards proves that the
    // direction was left alone. Up with down, and left with right, still set the speed to 4, so
    // the player then moves along this old direction.
    player->state.direction = 100;
    pw.Press(c.keys);
    EXPECT_EQ(player->state.direction, c.direction);
    EXPECT_FLOAT_EQ(player->state.speed, c.speed);
    EXPECT_EQ(pw.Label(player), c.label);
  }
}

TEST(PlayerTask, SlowMoveFollowsTheHoldCounterOrALongPressWithAutoSlowMove) {
  struct Case {
    int32_t slowHold;
    KeyBits slowBit;
    bool autoSlow;
    int frontFrames;  // front shot held this long before the measured frame
    bool slow;
  };
  // The last row marks the boundary. Eleven frames plus the measured one make twelve held frames,
  // the point where a long press starts charging, yet the speed is still full. With twelve frames
  // beforehand the measured frame is the thirteenth, and it is slow.
  const Case cases[] = {
      {1, KEY_SLOWMOVE, false, 0, true},
      {0, KEY_SLOWMOVE, false, 0, false},  // a demo: the bit without the hold counter
      {0, 0, true, 12, true},
      {0, 0, false, 12, false},
      {0, 0, true, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slowHold << " " << c.autoSlow << " " << c.frontFrames);
    PlayerWorld pw;
    CPlayerTask* player = pw.Enter();
    pw.world.status.autoslowmove = c.autoSlow;
    for (int i = 0; i < c.frontFrames; ++i) pw.Press(KEY_SHOT_FRONT);
    pw.keys.holdCount[4] = c.slowHold;
    // The front button must stay down in the measured frame too, since letting go would end the
    // long press that auto slow move depends on.
    const KeyBits front = c.frontFrames ? KEY_SHOT_FRONT : 0;
    pw.Press(KEY_RIGHT | c.slowBit | front);
    // Slow speed is 0.4 of the definition's 4.0, which gives 1.6 per frame.
    EXPECT_FLOAT_EQ(player->state.speed, c.slow ? 4.0f * 0.4f : 4.0f);
  }
}

TEST(PlayerTask, MoveUpdatesPositionsAndIsClampedWhileDamageable) {
  PlayerWorld pw;
  CPlayerTask* player = pw.Enter();
  EXPECT_EQ(player->state.localX, -192.0f);
  pw.Press(KEY_RIGHT);  // (-192, 320) clamps to (0, 320)
  EXPECT_EQ(player->state.sprite.x, 0.0f);
  EXPECT_EQ(player->state.localX, 0.0f);
  EXPECT_EQ(pw.world.status.prevPlayerX, -192.0f);  // the sprite starts at the start point
  EXPECT_EQ(pw.world.status.playerX, 0.0f);

  // Both coordinates are put outside the area with no key pressed, so the clamp alone moves them:
  // x from 700 to 640 and y from -10 to 0. Sprite, local position and status must all receive the
  // clamped values.
  player->state.localX = 700.0f;
  player->state.localY = -10.0f;
  pw.Press(0);
  EXPECT_EQ(player->state.sprite.x, 640.0f);
  EXPECT_EQ(player->state.sprite.y, 0.0f);
  EXPECT_EQ(player->state.localX, 640.0f);
  EXPECT_EQ(pw.world.status.playerX, 640.0f);
  EXPECT_EQ(pw.world.status.playerY, 0.0f);

  pw.Press(KEY_DOWN);
  EXPECT_EQ(pw.world.status.prevPlayerY, 0.0f);
  // The step comes from an angle, so the result is compared with a tolerance instead of exactly.
  EXPECT_NEAR(pw.world.status.playerY, 4.0f, 1e-5);

  // Without a collision type the player is not held on screen and dies off it.
  pw.Press(KEY_RIGHT);
  // The right press just before has already brought back the label 1 type, so the following frames
  // stay in one type while the collision type is forced to 0. From 955 the player steps to 959 and
  // lives, then to 963 and dies, which places the limit between those two.
  player->state.collisionType = 0;
  player->state.localX = 955.0f;
  pw.Press(KEY_RIGHT);
  EXPECT_EQ(player->state.sprite.x, 959.0f);
  EXPECT_EQ(player->dead, 0);
  pw.Press(KEY_RIGHT);
  EXPECT_EQ(player->dead, 1);
  EXPECT_TRUE(player->HasLeftScreen());
}

// Frames (1-based) in which a front shot fired, over a key sequence.
std::set<int> FrontShotFrames(PlayerWorld& pw, CPlayerTask* player, const std::vector<KeyBits>& sequence) {
  std::set<int> fired;
  for (size_t i = 0; i < sequence.size(); ++i) {
    pw.Press(sequence[i]);
    // A shot is recognised by the label it gives the player. Without a vertical key a front shot
    // gives label 4, and the frames between shots return to another label, so one shot is counted
    // once.
    if (pw.Label(player) == 4) fired.insert(static_cast<int>(i) + 1);
  }
  return fired;
}

TEST(PlayerTask, ShortTapFiresEveryIntervalUntilTheTapWindowCloses) {
  PlayerWorld pw;
  CPlayerTask* player = pw.Enter();
  std::vector<KeyBits> sequence(60, 0);
  sequence[0] = KEY_SHOT_FRONT;
  // A single pressed frame keeps firing at the interval of 4: 1, 5, 9 and so on up to 37. The next
  // shot would fall on frame 41, and by then the tap window has closed.
  EXPECT_EQ(FrontShotFrames(pw, player, sequence), (std::set<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37}));
}

TEST(PlayerTask, LongPressChargesTheFamiliarsAndStopsTapping) {
  PlayerWorld pw;
  CPlayerTask* player = pw.Enter();
  CCharTask* familiar = pw.world.Spawn(9);
  // Being a child of the player is what lets the familiar receive the charge labels.
  player->AddChild(familiar);
  std::set<int> fired;
  for (int frame = 1; frame <= 40; ++frame) {
    // The button is held through frame 12. The familiar is still idle at frame 11, takes label 26
    // at frame 12, and takes label 25 on the release at frame 13.
    pw.Press(frame <= 12 ? KEY_SHOT_FRONT : 0);
    if (pw.Label(player) == 4) fired.insert(frame);
    if (frame == 11) {
      EXPECT_EQ(pw.Label(familiar), 0);
    }
    if (frame == 12) {
      EXPECT_EQ(pw.Label(familiar), 26);
      EXPECT_EQ(player->charging, 1);
    }
    if (frame == 13) {
      EXPECT_EQ(pw.Label(familiar), 25);
      EXPECT_EQ(player->charging, 0);
    }
  }
  // With an interval of 4 the next shot was due on frame 13, but the long press has ended the
  // tapping, so nothing fires there or later.
  EXPECT_EQ(fired, (std::set<int>{1, 5, 9}));
}

TEST(PlayerTask, RearLongPressSignalsItsOwnLabelAndShotsFollowTheVerticalKeys) {
  PlayerWorld pw;
  CPlayerTask* player = pw.Enter();
  CCharTask* familiar = pw.world.Spawn(9);
  player->AddChild(familiar);
  pw.Press(KEY_SHOT_REAR | KEY_UP);
  EXPECT_EQ(pw.Label(player), 7);
  // The rear button fires on frames 1, 5 and 9 while held, so the loops stop on exactly those
  // frames. The label then shows the vertical key of that shot: 7 with up, 9 with down, 5 with
  // neither.
  for (int frame = 2; frame <= 5; ++frame) pw.Press(KEY_SHOT_REAR | KEY_DOWN);
  EXPECT_EQ(pw.Label(player), 9);
  for (int frame = 6; frame <= 9; ++frame) pw.Press(KEY_SHOT_REAR);
  EXPECT_EQ(pw.Label(player), 5);
  for (int frame = 10; frame <= 12; ++frame) pw.Press(KEY_SHOT_REAR);
  EXPECT_EQ(pw.Label(familiar), 27);
  // The front button is reset while the rear one is long-pressed: it does not fire.
  pw.Press(KEY_SHOT_REAR | KEY_SHOT_FRONT);
  EXPECT_EQ(pw.Label(player), 1);
  EXPECT_EQ(player->heldFrames[0], 0);
}

TEST(PlayerTask, DisabledShotsReleaseTheChargeEveryFrameAndNeverFire) {
  PlayerWorld pw;
  CPlayerTask* player = pw.Enter();
  CCharTask* familiar = pw.world.Spawn(9);
  player->AddChild(familiar);
  // The idle type's index is saved because SetType takes an index rather than a label.
  const int32_t idle = familiar->state.typeIndex;
  pw.world.status.shotsDisabled = 1;
  for (int frame = 0; frame < 20; ++frame) {
    // Putting the familiar back to idle before each frame shows that label 25 is sent again every
    // time. Without this, one signal in the first frame would satisfy all later checks.
    familiar->SetType(&pw.world.args, idle);
    // Twenty held frames go well past the twelve that normally start a charge, and the bomb key is
    // down as well, so both shots and bombs are shown to be blocked.
    pw.Press(KEY_SHOT_FRONT | KEY_BOMB);
    EXPECT_EQ(pw.Label(familiar), 25);
    EXPECT_EQ(pw.Label(player), 1);
  }
  EXPECT_EQ(pw.world.status.bombs, 4);
  EXPECT_EQ(player->charging, 0);
}

TEST(PlayerTask, BombSpendsABombAndGaugeAndClosesTheTapWindows) {
  struct Case {
    int32_t bombs;
    uint8_t fullGauge;
    int32_t gauge;
    int32_t bombsAfter;
    int32_t gaugeAfter;
    int32_t energyAfter;  // familiar 1, energy 100 before
    int32_t label;
  };
  // A bomb takes 20000 from the gauge and stops at zero: 30000 leaves 10000, 15000 leaves 0. In
  // full gauge mode it also raises familiar 1's energy to 75000. With no bombs left, nothing is
  // spent and the label stays 1.
  const Case cases[] = {
      {2, 0, 30000, 1, 10000, 100, 14},
      {2, 0, 15000, 1, 0, 100, 14},
      {1, 1, 30000, 0, 10000, 75000, 14},
      {0, 0, 30000, 0, 30000, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bombs << " " << int(c.fullGauge) << " " << c.gauge);
    PlayerWorld pw;
    pw.world.status.familiar = 1;
    CPlayerTask* player = pw.Enter();
    // This shot opens the front tap window, so the later check for zero has something to close.
    // The status values are set after it so that they describe the state right before the bomb.
    pw.Press(KEY_SHOT_FRONT);
    pw.world.status.bombs = c.bombs;
    pw.world.status.fullGaugeMode = c.fullGauge;
    pw.world.status.gemGauge = c.gauge;
    pw.world.status.familiarEnergy = 100;
    pw.Press(KEY_BOMB);
    EXPECT_EQ(pw.world.status.bombs, c.bombsAfter);
    EXPECT_EQ(pw.world.status.gemGauge, c.gaugeAfter);
    EXPECT_EQ(pw.world.status.familiarEnergy, c.energyAfter);
    EXPECT_EQ(pw.Label(player), c.label);
    EXPECT_EQ(player->tapWindow[0], 0);  // the front shot's window is closed either way
  }
}

TEST(PlayerTask, BombsAreSpacedByTheirInterval) {
  PlayerWorld pw;
  CPlayerTask* player = pw.Enter();
  std::vector<int> bombFrames;
  for (int frame = 1; frame <= 130; ++frame) {
    // The interval is 120 frames, so after the bomb on frame 1 the next can go off on frame 121.
    // The press on frame 60 is dropped, not stored for later, and two of the four starting bombs
    // remain.
    pw.Press(frame == 1 || frame == 60 || frame == 121 ? KEY_BOMB : 0);
    if (pw.Label(player) == 14) bombFrames.push_back(frame);
  }
  EXPECT_EQ(bombFrames, (std::vector<int>{1, 121}));
  EXPECT_EQ(pw.world.status.bombs, 2);
}

TEST(PlayerTask, IdleFramesFeedTheFamiliarOutsideFullGaugeMode) {
  PlayerWorld pw;
  pw.Enter();
  pw.world.status.familiarEnergy = 10;
  // An empty key word adds 30 energy, 10 to 40. Any pressed key counts as activity, even slow move
  // alone, and full gauge mode stops the gain as well.
  pw.Press(0);
  EXPECT_EQ(pw.world.status.familiarEnergy, 40);
  pw.Press(KEY_SLOWMOVE);
  EXPECT_EQ(pw.world.status.familiarEnergy, 40);
  pw.world.status.fullGaugeMode = 1;
  pw.Press(0);
  EXPECT_EQ(pw.world.status.familiarEnergy, 40);
}

TEST(PlayerTask, HitRules) {
  struct Case {
    const char* name;
    int32_t familiar;
    int32_t bombs;
    int32_t invincible;
    uint8_t fullGauge;
    uint16_t collisionType;
    int32_t hp;
    // after
    int32_t gauge;
    int32_t bombsAfter;
    int32_t energy;
    int32_t hpAfter;
    int32_t label;
  };
  // A hit that counts takes 65535 from the gauge, 70000 to 4465, and one hp. Death comes when hp
  // drops below zero, so hp 0 still means alive but without reserve. Dying sets bombs to 4,
  // whether 3 or 0 were left. Familiar 2 turns the hit into a bomb if there is at least one, which
  // keeps hp but uses them all.
  const Case cases[] = {
      {"fatal", 0, 3, 0, 0, 1, 0, 4465, 4, 500, -1, 10},
      {"survived", 0, 3, 0, 0, 1, 2, 4465, 3, 500, 1, 1},
      {"shield familiar spends every bomb", 2, 2, 0, 0, 1, 0, 4465, 0, 500, 0, 14},
      {"shield familiar without bombs", 2, 0, 0, 0, 1, 0, 4465, 4, 500, -1, 10},
      {"full gauge costs only energy", 0, 3, 0, 1, 1, 0, 70000, 3, 0, 0, 1},
      {"invincible", 0, 3, 1, 0, 1, 0, 70000, 3, 500, 0, 1},
      {"not damageable", 0, 3, 0, 0, 2, 0, 70000, 3, 500, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld pw;
    pw.world.status.familiar = c.familiar;
    CPlayerTask* player = pw.Enter();
    GameStatus& status = pw.world.status;
    status.bombs = c.bombs;
    status.invincibleCount = c.invincible;
    status.fullGaugeMode = c.fullGauge;
    status.gemGauge = 70000;
    status.familiarEnergy = 500;
    status.blurCount = 5;
    status.slowBulletCount = 6;
    player->state.collisionType = c.collisionType;
    player->state.hp = c.hp;
    // OnHit acts on this flag and clears it in each row, even where the hit has no other effect,
    // so one contact is not counted again.
    player->state.hitFlag = 1;
    EXPECT_FALSE(player->OnHit(&pw.world.args));
    EXPECT_EQ(player->state.hitFlag, 0);
    EXPECT_EQ(status.gemGauge, c.gauge);
    EXPECT_EQ(status.bombs, c.bombsAfter);
    EXPECT_EQ(status.familiarEnergy, c.energy);
    EXPECT_EQ(player->state.hp, c.hpAfter);
    EXPECT_EQ(pw.Label(player), c.label);
    const bool died = c.label == 10;
    // Blur and slow bullets are reset by death alone; a survived or absorbed hit leaves them
    // running.
    EXPECT_EQ(status.blurCount, died ? 0 : 5);
    EXPECT_EQ(status.slowBulletCount, died ? 0 : 6);
  }
}

TEST(PlayerTask, HitGaugeNeverGoesBelowZeroAndNoFlagMeansNoHit) {
  PlayerWorld pw;
  CPlayerTask* player = pw.Enter();
  pw.world.status.gemGauge = 100;
  player->state.hp = 5;
  // The flag has not been set yet, so this call must leave hp at 5. The second call takes one hp,
  // and the gauge stops at 0 because 100 is less than the cost of a hit.
  EXPECT_FALSE(player->OnHit(&pw.world.args));
  EXPECT_EQ(player->state.hp, 5);
  player->state.hitFlag = 1;
  player->OnHit(&pw.world.args);
  EXPECT_EQ(pw.world.status.gemGauge, 0);
  EXPECT_EQ(player->state.hp, 4);
}

TEST(PlayerTask, FamiliarsBySelection) {
  struct Case {
    int32_t familiar;
    std::vector<uint16_t> ids;
    std::vector<float> ys;
  };
  const Case cases[] = {
      {0, {10, 9}, {272.0f, 368.0f}},
      {1, {43, 40}, {272.0f, 368.0f}},
      {2, {53}, {272.0f}},
      {3, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.familiar);
    PlayerWorld pw;
    pw.world.status.familiar = c.familiar;
    CPlayerTask* player = pw.Enter();
    pw.Press(0);  // the player at (0, 320) after its first clamped move
    const int32_t pc = player->state.pc;
    // The script operation is called directly with an empty instruction. It has to advance pc by
    // one itself, or the script would run the same instruction again.
    player->OpSpawnFamiliars(&pw.world.args, ScriptInstruction{});
    EXPECT_EQ(player->state.pc, pc + 1);
    std::vector<uint16_t> ids;
    std::vector<float> ys;
    for (CTaskControlBase* task : pw.world.controller.tasks) {
      auto* familiar = dynamic_cast<CCharTask*>(task);
      // The controller also holds the player and the revival task, so only characters whose parent
      // is this player are collected.
      if (!familiar || familiar == player || !(familiar->parent == player)) continue;
      ids.push_back(familiar->state.charId);
      ys.push_back(familiar->state.sprite.y);
      // Familiars appear 32 left of the player and 48 above or below: x 0 - 32 = -32, y 320 - 48 =
      // 272 and 320 + 48 = 368. A lone familiar takes the upper place.
      EXPECT_EQ(familiar->state.sprite.x, -32.0f);
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(ys, c.ys);
  }
}

TEST(PlayerRevival, BringsEachPlayerWhenTheHoldIsReleasedAndChargesALife) {
  PlayerWorld pw;
  GameStatus& status = pw.world.status;
  status.revivalHold = 1;
  status.invincibleCount = 9;
  status.comboCount = 3;
  status.comboTimer = 100;
  status.blurCount = 2;
  status.slowBulletCount = 2;
  status.gemGauge = 1234;
  status.fullGaugeMode = 1;
  // While the hold is set, the frame creates no player and takes no life.
  pw.world.Frame();
  EXPECT_EQ(pw.Player(), nullptr);
  EXPECT_EQ(status.lives, 3);

  status.revivalHold = 0;
  // Only the move pass runs, so the checks see the player as created, still at the start point.
  // The other two passes follow below to complete the frame.
  pw.world.MovePass();
  CPlayerTask* player = pw.Player();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->priority, PRI_PLAYER);
  EXPECT_EQ(status.lives, 2);
  EXPECT_EQ(status.invincibleCount, 0);
  EXPECT_EQ(status.familiarEnergy, 65535);
  EXPECT_EQ(status.comboCount, 0);
  EXPECT_EQ(status.comboTimer, 0);
  EXPECT_EQ(status.blurCount, 0);
  EXPECT_EQ(status.slowBulletCount, 0);
  // The gauge and full gauge mode outlast a revival, unlike the combo, blur, slow bullet and
  // invincibility values, which start again from zero.
  EXPECT_EQ(status.gemGauge, 1234);
  EXPECT_EQ(status.fullGaugeMode, 1);
  EXPECT_EQ(player->state.hp, 0);
  EXPECT_EQ(player->state.localX, -192.0f);
  EXPECT_EQ(player->state.localY, 320.0f);
  EXPECT_EQ(player->state.speed, 4.0f);
  EXPECT_EQ(player->state.collisionType, 1);
  pw.world.SecondPass();
  pw.world.DrawPass();

  // A dead player is forgotten in the frame the task sees it; the next comes a frame later.
  player->dead = 1;
  // The life for the next player is charged when that player is created, not when the death is
  // noticed, so the count stays at 2 through this frame.
  pw.world.Frame();
  EXPECT_EQ(pw.Player(), nullptr);
  EXPECT_EQ(status.lives, 2);
  pw.world.Frame();
  ASSERT_NE(pw.Player(), nullptr);
  EXPECT_NE(pw.Player(), player);
  EXPECT_EQ(status.lives, 1);
}

TEST(PlayerRevival, ClassAndDefinitionByCharacter) {
  struct Case {
    int32_t character;
    uint16_t charId;
    int32_t shotInterval;
  };
  // Characters 0 and 3 share definition 0 but get different classes. Character 1 has the long shot
  // interval of 90 frames against 4 for the others.
  const Case cases[] = {{0, 0, 4}, {1, 48, 90}, {2, 59, 4}, {3, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    PlayerWorld pw;
    pw.world.status.character = c.character;
    CPlayerTask* player = pw.Enter();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->state.charId, c.charId);
    // Entries 0 and 1 are the front and rear shots and entry 2 is the bomb, whose 120 frames do
    // not depend on the character.
    EXPECT_EQ(player->interval[0], c.shotInterval);
    EXPECT_EQ(player->interval[1], c.shotInterval);
    EXPECT_EQ(player->interval[2], 120);
    int32_t box[4];
    player->GetGrazeBox(box);
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{-32, -32, 32, 32}));
    const bool rightClass = c.character == 0   ? dynamic_cast<CPlayerTask01*>(player) != nullptr
                            : c.character == 1 ? dynamic_cast<CPlayerTask02*>(player) != nullptr
                            : c.character == 2 ? dynamic_cast<CPlayerTask03*>(player) != nullptr
                                               : dynamic_cast<CPlayerTask04*>(player) != nullptr;
    EXPECT_TRUE(rightClass);
  }
}

TEST(PlayerRevival, UnknownCharacterMakesNoPlayerAndCostsNoLife) {
  PlayerWorld pw;
  pw.world.status.character = 4;
  pw.world.Frame();
  EXPECT_EQ(pw.Player(), nullptr);
  // The life is charged only once a player exists, so a character without a class leaves the count
  // at 3.
  EXPECT_EQ(pw.world.status.lives, 3);
}

TEST(PlayerRevival, GameOverRecordsTheScoreAndOpensTheContinueScreen) {
  PlayerWorld pw;
  GameStatus& status = pw.world.status;
  status.lives = 0;
  // The value does not fit in 32 bits, so a narrowing anywhere between the status and the score
  // table would show up.
  status.score = 987654321012;
  status.character = 2;
  status.familiar = 3;
  status.stageIndex = 4;
  status.fpsAverage = 59.5f;
  status.difficulty = 1;
  pw.world.MovePass();
  EXPECT_EQ(pw.Player(), nullptr);
  EXPECT_EQ(status.systemHold, 1);
  ASSERT_EQ(pw.world.CountAt(PRI_OVERLAY), 1u);
  // The continue screen stands first in the controller's task list, ahead of the revival task that
  // opened it.
  EXPECT_NE(dynamic_cast<CContinueTask*>(pw.world.controller.tasks.front()), nullptr);
  // Game over has filled the current record but not placed it in the table. Inserting it under a
  // name makes its fields readable through GetEntry.
  pw.scores.InsertCurrentRecord("A", 0);
  const ScoreEntry& entry = pw.scores.GetEntry(0, 0);
  EXPECT_EQ(entry.score, 987654321012);
  EXPECT_EQ(entry.character, 2);
  EXPECT_EQ(entry.familiar, 3);
  EXPECT_EQ(entry.stageIndex, 4u);
  EXPECT_EQ(entry.fpsAverage, 59.5f);
  EXPECT_EQ(entry.difficulty, 1u);
}

// The system sheet in slot 4 and the player's sheet in slot 6; rectangle i spans (i, 0, i + 1, 1).
class PlayerDrawing : public ::testing::Test {
 protected:
  PlayerDrawing()
      : world("def 0 player speed=4.0 kind=1 layer=2 tex=6 init=@h initial=@shown first=@shown count=2\n"
              "type shown label=1 coll=1 sprites=9 off=2,3 script=@h\n"
              "type box label=5 coll=1 flags=0x02 hit=-4,-5,6,7 script=@h\n"
              "h:\n  Halt\n"),
        cache(&graphic) {
    for (int slot : {4, 6}) {
      auto* texture = new CTexture(&graphic);
      // Since a rectangle's left edge equals its index, rect.left in a draw command tells which
      // sprite was chosen. The 400 entries cover the highest index checked, 398.
      for (int32_t i = 0; i < 400; ++i) texture->rects.push_back(plat::RECT{i, 0, i + 1, 1});
      graphic.textureSlots[slot] = boost::shared_ptr<CTextureBase>(texture);
    }
    world.args.graphic = &graphic;
    world.args.drawCache = &cache;
    world.args.keyInput = &keys;
    // The player is built directly at (100, 200), without a revival task, so the drawing tests
    // have no start point, clamping or lives to account for.
    player = new CPlayerTask01(BuildSpawnRecord(world.data, 0, 100, 200, 0, 0.0f, 0.0f, nullptr, true), &world.args);
    world.controller.AddTask(PRI_PLAYER, player);
  }

  // Clears the cache first so that the layer holds one frame's commands. It returns a reference to
  // the live vector, so a caller that keeps it sees the new contents after each later frame. Layer
  // 2 is the one named in the definition.
  const std::vector<DrawCommand>& Frame() {
    cache.Clear();
    world.Frame();
    return cache.layers[2];
  }

  CharWorld world;
  CGraphic graphic;
  // Declared after graphic because members are built in declaration order and this one takes
  // graphic's address.
  CDrawCache cache;
  Ckeyinput keys;
  CPlayerTask* player = nullptr;
};

TEST_F(PlayerDrawing, BodyThenSlowIndicatorThenAura) {
  const std::vector<DrawCommand>& layer = Frame();
  ASSERT_EQ(layer.size(), 1u);
  EXPECT_EQ(layer[0].kind, DRAW_SPRITE);
  EXPECT_EQ(layer[0].sprite.rect.left, 9);
  // The type's offset of (2, 3) is added to the position, 100 + 2 = 102. The slow indicator and
  // the aura use the same offset, hence their y of 200 + 3 = 203.
  EXPECT_EQ(layer[0].sprite.x, 102.0f);
  EXPECT_EQ(layer[0].sprite.color, 0xFFFFFFu);

  // A hit registered after the move (the collision pass runs in the draw pass) tints the body;
  // the player's own hit handling clears the flag in its next move.
  keys.holdCount[4] = 1;
  world.MovePass();
  world.SecondPass();
  player->state.hitFlag = 1;
  cache.Clear();
  world.DrawPass();
  // Left set, the flag would count as a hit in the next move, and in full gauge mode a hit empties
  // the familiar energy that the aura check needs.
  player->state.hitFlag = 0;
  ASSERT_EQ(layer.size(), 2u);
  EXPECT_EQ(layer[0].sprite.color, 0xFF6622u);
  const SpritePayload& slow = layer[1].sprite;
  EXPECT_EQ(slow.textureSlot, 4);
  EXPECT_EQ(slow.rect.left, 394);
  EXPECT_EQ(slow.x, 102.0f);
  EXPECT_EQ(slow.y, 203.0f);
  EXPECT_EQ(slow.z, 1.0f);
  EXPECT_EQ(slow.alpha, 255);
  EXPECT_EQ(slow.blendMode, 1);
  EXPECT_EQ(slow.scaleX, 1.0f);
  EXPECT_EQ(slow.color, 0xFFFFFFu);

  keys.holdCount[4] = 0;
  world.status.fullGaugeMode = 1;
  world.status.familiar = 1;
  // Half of the 75000 that a full gauge bomb gives familiar 1, so the aura is measured at a middle
  // size and not at either end.
  world.status.familiarEnergy = 37500;
  Frame();
  ASSERT_EQ(layer.size(), 2u);
  const SpritePayload& aura = layer[1].sprite;
  EXPECT_EQ(aura.rect.left, 398);
  EXPECT_EQ(aura.alpha, 96);
  EXPECT_EQ(aura.blendMode, 2);
  EXPECT_EQ(aura.scaleX, 2.5f);
  EXPECT_EQ(aura.scaleY, 2.5f);
  EXPECT_EQ(aura.scaleZ, 1.0f);
  // Three frames have run by now: the first call, the three passes run by hand, and this one.
  EXPECT_EQ(aura.rotZ, 3.0f);  // the player's age
  EXPECT_EQ(aura.y, 203.0f);

  // A familiar without an energy cap has no aura; a hit-box type draws its outline.
  world.status.familiar = 7;
  player->SetTypeByLabel(&world.args, 5);
  Frame();
  // The outline replaces the body sprite, so it is the single command left once the aura is gone
  // too.
  ASSERT_EQ(layer.size(), 1u);
  EXPECT_EQ(layer[0].kind, DRAW_RECT_OUTLINE);
}

}  // namespace
