// Opcodes that move and aim a character: limits, wraps, arrival rules, steering, random draws.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/Priorities.h"
#include "stage/chars/Angles.h"
#include "tests/stage/CharWorld.h"

namespace {

using q7test::CharWorld;
using q7test::GameDataFailure;

// 0: the character under test (screen layer, script at "run"); 1: a player; 2: an enemy that
// collides; 3: an enemy that does not. All keep off-screen positions.
std::string Motion(const std::string& script) {
  // Halt takes position 0, so the script under test starts at 1. The idle definitions run that
  // Halt both as init block and as type script, which keeps them where they were spawned. enemy
  // and ghost differ in coll alone, so a test can tell what collision decides.
  return "def me kind=4 init=@h initial=@t\n"
         "def player kind=1 init=@h initial=@p\n"
         "def enemy kind=0 init=@h initial=@e\n"
         "def ghost kind=0 init=@h initial=@g\n"
         "type t script=@run flags=0x09\n"
         "type p script=@h flags=0x09\n"
         "type e script=@h coll=1 flags=0x09\n"
         "type g script=@h coll=0 flags=0x09\n"
         "h:\n  Halt\n"
         "run:\n" + script + "\n  Halt\n";
}

// The first draws of the generator after seeding with 1.
constexpr int SEED1_DRAWS[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

struct OpCase {
  std::string script;
  std::function<void(CharWorld&, CCharTask&)> setUp;
  std::function<void(const CCharTask&)> check;
};

// Runs each script in a world of its own for a single move pass. Within the pass the instruction
// comes first and the character's own step after it, so a case that sets a speed already sees the
// position moved by one step.
void RunCases(const std::vector<OpCase>& cases) {
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.script);
    CharWorld world(Motion(c.script));
    CCharTask* me = world.Spawn(0);
    if (c.setUp) c.setUp(world, *me);
    world.MovePass();
    c.check(*me);
    EXPECT_EQ(me->state.pc, 2);  // the instruction after the one under test
  }
}

auto Direction(int16_t d) {
  return [d](CharWorld&, CCharTask& c) { c.state.direction = d; };
}

TEST(MotionOpcodes, SpeedDirectionRotationPositionScale) {
  auto speed = [](float v) { return [v](const CCharTask& c) { EXPECT_EQ(c.state.speed, v); }; };
  // Directions count 4096 to a full turn and are stored wrapped to 0..4095: 4000 + 200 = 4200
  // becomes 104 and 100 - 200 = -100 becomes 3996. Operands are cut to 16 bits first, so 0x10001
  // adds 1.
  auto direction = [](int16_t d) { return [d](const CCharTask& c) { EXPECT_EQ(c.state.direction, d); }; };
  // In SetRotation an operand of -1 keeps that axis, but the kept value is wrapped all the same:
  // -10 becomes 4086 and 4100 becomes 4. In AddRotation 5 - 10 = -5 wraps to 4091.
  auto rotation = [](float x, float y, float z) {
    return [=](const CCharTask& c) {
      EXPECT_EQ(c.state.sprite.rotX, x);
      EXPECT_EQ(c.state.sprite.rotY, y);
      EXPECT_EQ(c.state.sprite.rotZ, z);
    };
  };
  // In SetScale -1 keeps the axis, which starts at 1. AddScale may go below 0: 1 - 3 stays -2.
  auto scale = [](float x, float y, float z) {
    return [=](const CCharTask& c) {
      EXPECT_EQ(c.state.sprite.scaleX, x);
      EXPECT_EQ(c.state.sprite.scaleY, y);
      EXPECT_EQ(c.state.sprite.scaleZ, z);
    };
  };
  // An operand of -65535 or less keeps that axis, so y stays 8 under -70000, while -65534 is still
  // a real position.
  auto local = [](float x, float y) {
    return [=](const CCharTask& c) {
      EXPECT_EQ(c.state.localX, x);
      EXPECT_EQ(c.state.localY, y);
    };
  };
  auto rotated = [](float x, float y, float z) {
    return [=](CharWorld&, CCharTask& c) {
      c.state.sprite.rotX = x;
      c.state.sprite.rotY = y;
      c.state.sprite.rotZ = z;
    };
  };
  auto placed = [](float x, float y) {
    return [=](CharWorld&, CCharTask& c) {
      c.state.localX = x;
      c.state.localY = y;
    };
  };
  RunCases({
      {"  SetSpeed 2000.0", nullptr, speed(1023.0f)},
      {"  SetSpeed -5.0", nullptr, speed(0.0f)},
      {"  AddSpeed 30.0", [](CharWorld&, CCharTask& c) { c.state.speed = 1000.0f; }, speed(1023.0f)},
      {"  AddSpeed -0.5", [](CharWorld&, CCharTask& c) { c.state.speed = 0.25f; }, speed(0.0f)},
      {"  SetDirection -1", nullptr, direction(4095)},
      {"  SetDirection 5000", nullptr, direction(904)},  // one full turn plus 904
      {"  SetDirection 0x10005", nullptr, direction(5)},  // low 16 bits only
      {"  AddDirection 200", Direction(4000), direction(104)},
      {"  AddDirection -200", Direction(100), direction(3996)},
      {"  AddDirection 0x10001", Direction(10), direction(11)},
      {"  SetRotation 100.0 -1.0 4096.0", rotated(1, 2, 3), rotation(100, 2, 0)},
      {"  SetRotation -1.0 -1.0 -1.0", rotated(-10, 4100, 5), rotation(4086, 4, 5)},
      {"  AddRotation 4000.0 -10.0 0.0", rotated(200, 5, 0), rotation(104, 4091, 0)},
      {"  SetPosition -65535.0 100.0", placed(7, 8), local(7, 100)},
      {"  SetPosition -65534.0 -70000.0", placed(7, 8), local(-65534.0f, 8)},
      {"  AddPosition 1.5 -2.5", placed(7, 8), local(8.5f, 5.5f)},
      {"  SetScale 2.0 -1.0 0.0", nullptr, scale(2, 1, 0)},
      {"  AddScale -3.0 0.5 0.0", nullptr, scale(-2, 1.5f, 1)},
  });
}

TEST(MotionOpcodes, ShotAngleRegister) {
  auto shot = [](int32_t a) { return [a](CharWorld&, CCharTask& c) { c.state.shotAngle = a; }; };
  // The register is corrected by one turn at most, so 8192 ends at 4096, outside the range of a
  // direction. The ceiling and floor replace the angle rather than limit it, and the boundary
  // itself counts: 3000 becomes 10 and 100 becomes 900, while 2999 and 101 stay.
  auto expect = [](int32_t a) { return [a](const CCharTask& c) { EXPECT_EQ(c.state.shotAngle, a); }; };
  RunCases({
      {"  SetShotAngle 4096", nullptr, expect(0)},
      {"  SetShotAngle -1", nullptr, expect(4095)},
      {"  SetShotAngle 8192", nullptr, expect(4096)},  // corrected once
      {"  AddShotAngle 200", shot(4000), expect(104)},
      {"  AddShotAngle -300", shot(100), expect(3896)},
      {"  ShotAngleFromDirection", [](CharWorld&, CCharTask& c) { c.state.direction = 777; }, expect(777)},
      {"  ShotAngleCeiling 3000 10", shot(3000), expect(10)},
      {"  ShotAngleCeiling 3000 10", shot(2999), expect(2999)},
      {"  ShotAngleFloor 100 900", shot(100), expect(900)},
      {"  ShotAngleFloor 100 900", shot(101), expect(101)},
  });
}

// Direction and shot angle taken from the player, who sits 100 to the left (direction 2048).
TEST(MotionOpcodes, AimAtThePlayer) {
  struct Case {
    std::string script;
    bool player;
    // 32 bits wide and not wrapped by the aiming step, hence 4106 and -116 in the table. The step
    // goes up while the plain difference to 2048 is at most 2048 and down beyond it: 4090 is 2042
    // away, -100 is 2148 away.
    int32_t shotBefore, shotAfter;
  } cases[] = {
      {"  AimShotAtPlayer -1", true, 0, 2048},
      {"  AimShotAtPlayer 16", true, 0, 16},          // |0 - 2048| is not above half a turn
      {"  AimShotAtPlayer 16", true, 4090, 4106},     // within half a turn: +16 and no wrap
      {"  AimShotAtPlayer 16", true, -100, -116},     // beyond half a turn: -16
      {"  AimShotAtPlayer 16", false, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    CharWorld world(Motion(c.script));
    if (c.player) world.Spawn(1, 0, 100);
    CCharTask* me = world.Spawn(0, 100, 100);
    me->state.shotAngle = c.shotBefore;
    world.MovePass();
    EXPECT_EQ(me->state.shotAngle, c.shotAfter);
  }
  // A player at exactly this character's position leaves the shot angle alone.
  CharWorld world(Motion("  AimShotAtPlayer -1"));
  world.Spawn(1, 100, 100);
  CCharTask* me = world.Spawn(0, 100, 100);
  me->state.shotAngle = 5;
  world.MovePass();
  EXPECT_EQ(me->state.shotAngle, 5);
}

TEST(MotionOpcodes, FacingAndSteeringTowardsThePlayer) {
  struct Case {
    std::string script;
    float playerY;  // NAN: no player
    int16_t before, after;
  } cases[] = {
      {"  FacePlayerVertically", 50, 0, 1024},    // player above
      {"  FacePlayerVertically", 100, 0, 3072},   // level counts as below
      {"  FacePlayerVertically", NAN, 7, 7},
      {"  SteerToPlayer -1", 100, 0, 2048},       // player to the left
      {"  SteerToPlayer -1", NAN, 0, 2048},
      {"  SteerToPlayer 64", 100, 2000, 2064},
      {"  SteerToPlayer 64", 100, 2100, 2036},
      {"  FacePoint 100.0 0.0", NAN, 0, 1024},    // the point lies above
      {"  FacePoint 100.0 100.0", NAN, 9, 0},     // at the point itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    CharWorld world(Motion(c.script));
    if (!std::isnan(c.playerY)) world.Spawn(1, 0, c.playerY);
    // Seen from (100, 100) a player at y 50 is above, as y grows downwards, and a player at (0,
    // 100) is exactly to the left, angle 2048. Without a player SteerToPlayer -1 falls back to
    // that same 2048, while FacePlayerVertically changes nothing.
    CCharTask* me = world.Spawn(0, 100, 100, c.before);
    world.MovePass();
    EXPECT_EQ(me->state.direction, c.after);
  }
}

// The correction adds a full turn before comparing. For target 4000, 100 is below 4000 - 2048 =
// 1952 and counts as 4196; that is above the target, so it turns down by 64 to 4132, stored as 36.
// From 4000 towards 100 nothing is added, so it turns down the long way, to 3936.
TEST(MotionOpcodes, SteerToOscillatesAroundTheTarget) {
  CharWorld world(Motion("  LoopBegin 10\n  SteerTo 300 64\n  LoopEnd"));
  CCharTask* me = world.Spawn(0, 0, 0, 100);
  std::vector<int16_t> seen;
  for (int i = 0; i < 6; ++i) {
    world.Frame();
    seen.push_back(me->state.direction);
  }
  // The step is not shortened to meet the target, so from 292 it goes past 300 to 356 and back
  // again for as long as the loop runs. The loop markers use up no frame of their own.
  EXPECT_EQ(seen, (std::vector<int16_t>{164, 228, 292, 356, 292, 356}));

  // The turn is corrected only when the direction lies more than half a turn below the target.
  RunCases({
      {"  SteerTo 4000 64", Direction(100), [](const CCharTask& c) { EXPECT_EQ(c.state.direction, 36); }},
      {"  SteerTo 100 64", Direction(4000), [](const CCharTask& c) { EXPECT_EQ(c.state.direction, 3936); }},
      {"  SteerTo 0 0x10040", Direction(10), [](const CCharTask& c) { EXPECT_EQ(c.state.direction, 4042); }},
  });
}

TEST(MotionOpcodes, MoveToPointArrivesWithinSevenFramesOfTravel) {
  CharWorld world(Motion("  LoopBegin 20\n  MoveToPoint 100.0 0.0 10.0\n  LoopEnd"));
  CCharTask* me = world.Spawn(0);
  std::vector<float> xs;
  for (int i = 0; i < 6; ++i) {
    world.Frame();
    // Read after the step, so each decision was made on the value recorded one frame before: at 40
    // the distance is 60, and the next frame lands on the point.
    xs.push_back(me->state.localX);
  }
  // 100, 90, 80 and 70.00002 (the drift of direction 0 upwards) are beyond 7 x 10; 60 arrives.
  EXPECT_EQ(xs, (std::vector<float>{10, 20, 30, 40, 100, 100}));
  // Arrival writes both coordinates, which removes the small drift in y; with speed 0 the step
  // that follows in the same frame adds nothing.
  EXPECT_EQ(me->state.localY, 0.0f);
  EXPECT_EQ(me->state.speed, 0.0f);
  EXPECT_EQ(me->state.direction, 0);

  RunCases({
      // Exactly seven frames away arrives; the point is taken exactly.
      {"  MoveToPoint 70.0 0.0 10.0", nullptr,
       [](const CCharTask& c) {
         EXPECT_EQ(c.state.localX, 70.0f);
         EXPECT_EQ(c.state.speed, 0.0f);
       }},
      // Towards a point above: direction 1024 and the operand's speed (moved in the same frame).
      {"  MoveToPoint 0.0 -100.0 1.0", nullptr,
       [](const CCharTask& c) {
         EXPECT_EQ(c.state.direction, 1024);
         EXPECT_EQ(c.state.speed, 1.0f);
         EXPECT_EQ(c.state.localY, NEG_SIN_TABLE[1024]);
       }},
  });
}

TEST(MotionOpcodes, ChasingThePlayersLocalPosition) {
  struct Case {
    std::string script;
    bool player;
    float x, y;  // own local position
    // Arrival sets the chased axis alone: (50, 20) goes to (0, 20) under ChasePlayerX and (30, 60)
    // to (30, 20) under ChasePlayerY. The other axis still counts towards the distance that
    // decides it.
    float expectX, expectY, expectSpeed;
    int16_t expectDirection;
  } cases[] = {
      {"  ChasePlayerX 10.0", false, 100, 0, 100, 0, 0, 0},
      {"  ChasePlayerX 10.0", true, 100, 0, 90, 0, 10, 2048},   // player x 0 lies to the left
      {"  ChasePlayerX 10.0", true, 50, 20, 0, 20, 0, 0},       // sqrt(50^2 + 20^2) <= 70: arrived
      {"  ChasePlayerX 10.0", true, 0, 0, 0, 0, 0, 0},
      {"  ChasePlayerY 10.0", false, 0, 100, 0, 100, 0, 0},
      {"  ChasePlayerY 10.0", true, 0, 100, 0, 90, 10, 1024},   // player y 20 lies above
      {"  ChasePlayerY 10.0", true, 30, 60, 30, 20, 0, 0},      // own x counts: sqrt(30^2 + 40^2) = 50
      {"  ChasePlayerY 10.0", true, 80, 20, 80, 20, 0, 0},      // level with the player, out of reach: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + " from " + std::to_string(c.x) + "," + std::to_string(c.y));
    CharWorld world(Motion(c.script));
    if (c.player) world.Spawn(1, 0, 20);
    CCharTask* me = world.Spawn(0, c.x, c.y);
    world.MovePass();
    EXPECT_NEAR(me->state.localX, c.expectX, 0.02f);
    EXPECT_NEAR(me->state.localY, c.expectY, 0.02f);
    EXPECT_EQ(me->state.speed, c.expectSpeed);
    EXPECT_EQ(me->state.direction, c.expectDirection);
  }
}

TEST(MotionOpcodes, NearestEnemyByHorizontalOffset) {
  struct Enemy {
    // 65539 is 0x10003 and would match id 3 if it were cut to 16 bits.
    uint16_t id;
    // For the nearest enemy only x counts as distance: (0, -300) wins over (50, 0) although it is
    // farther away.
    float x, y;
  };
  struct Case {
    const char* what;
    std::string script;
    std::vector<Enemy> enemies;
    // With a limit the turn is made only if the target lies that close to the current direction:
    // 3000 - 2048 = 952 is refused under 500 and taken under 1000. The gap is measured across 0 as
    // well: from 100 down to 4031 it is 100 + 65 = 165, within 200.
    int16_t before, after;
  } cases[] = {
      {"equal distances: the first listed", "  AimNearestEnemy -1", {{2, 100, 0}, {2, -100, 0}}, 1000, 0},
      {"equal distances, other order", "  AimNearestEnemy -1", {{2, -100, 0}, {2, 100, 0}}, 1000, 2048},
      {"straight above counts as distance 0", "  AimNearestEnemy -1", {{2, 50, 0}, {2, 0, -300}}, 9, 1024},
      {"enemies without collision are skipped", "  AimNearestEnemy -1", {{3, 10, 0}, {2, -100, 0}}, 9, 2048},
      {"none", "  AimNearestEnemy -1", {{3, 10, 0}}, 9, 9},
      {"beyond the limit", "  AimNearestEnemy 500", {{2, -100, 0}}, 3000, 3000},
      {"within the limit", "  AimNearestEnemy 1000", {{2, -100, 0}}, 3000, 2048},
      {"within the limit across 0", "  AimNearestEnemy 200", {{2, 100, 10}}, 100, 4031},
      {"by id: the first with it", "  AimEnemyById 3 -1", {{2, 100, 0}, {3, -100, 0}, {3, 100, 0}}, 9, 2048},
      {"by id compared in 32 bits", "  AimEnemyById 65539 -1", {{3, -100, 0}}, 9, 9},
      {"by id within the limit", "  AimEnemyById 2 100", {{2, -100, 0}}, 2000, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CharWorld world(Motion(c.script));
    for (const Enemy& e : c.enemies) world.Spawn(e.id, e.x, e.y);
    CCharTask* me = world.Spawn(0, 0, 0, c.before);
    world.MovePass();
    EXPECT_EQ(me->state.direction, c.after);
  }
}

TEST(MotionOpcodes, RandomDrawsFromSeedOne) {
  // Directions are redrawn until draw % 4096 lies within the operands: 41 is refused, 18467 % 4096
  // = 2083 fits, and added to 4090 it wraps to 2077. Shot angles take one draw and fold it into
  // the range, low + draw % (high - low): 100 + 41 % 2100 = 141, and 5 + 10 + 41 % 190 = 56. Where
  // high is not above low they draw nothing.
  struct Case {
    std::string script;
    std::function<void(CCharTask&)> setUp;
    std::function<void(const CCharTask&)> check;
    int drawsUsed;
  } cases[] = {
      // x in [-400, 0]: -919 and 227 are rejected, -386 fits; then y from the next draw.
      {"  RandomPosition -400.0 0.0 -720.0 0.0", nullptr,
       [](const CCharTask& c) {
         // x is draw % 1920 - 960: 41 gives -919, 18467 gives 227 and 6334 gives -386. y is draw %
         // 1440 - 720, so the fourth draw, 26500, gives 580 - 720 = -140.
         EXPECT_EQ(c.state.localX, -386.0f);
         EXPECT_EQ(c.state.localY, -140.0f);
       },
       4},
      // x outside the band between 100 and -100: -919 fits at once.
      {"  RandomPosition 100.0 -100.0 400.0 719.0", nullptr,
       [](const CCharTask& c) {
         // With the first operand above the second, the pair names a band to stay out of instead
         // of one to hit.
         EXPECT_EQ(c.state.localX, -919.0f);
         EXPECT_EQ(c.state.localY, 467.0f);
       },
       2},
      {"  AddRandomPosition 200.0 300.0 -720.0 719.0", [](CCharTask& c) { c.state.localX = 1.0f; },
       [](const CCharTask& c) {
         EXPECT_EQ(c.state.localX, 228.0f);  // 227 on the second draw
         EXPECT_EQ(c.state.localY, -146.0f);
       },
       3},
      {"  RandomDirection 2000 2100", nullptr, [](const CCharTask& c) { EXPECT_EQ(c.state.direction, 2083); }, 2},
      {"  AddRandomDirection 2000 2100", [](CCharTask& c) { c.state.direction = 4090; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.direction, 2077); }, 2},
      {"  RandomShotAngle 100 2200", nullptr, [](const CCharTask& c) { EXPECT_EQ(c.state.shotAngle, 141); }, 1},
      {"  RandomShotAngle 100 100", [](CCharTask& c) { c.state.shotAngle = 5; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.shotAngle, 5); }, 0},
      {"  AddRandomShotAngle 10 200", [](CCharTask& c) { c.state.shotAngle = 5; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.shotAngle, 56); }, 1},
      {"  AddRandomShotAngle 10 5", [](CCharTask& c) { c.state.shotAngle = 5; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.shotAngle, 5); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    CharWorld world(Motion(c.script));
    CCharTask* me = world.Spawn(0);
    if (c.setUp) c.setUp(*me);
    SeedRandom(1);
    world.MovePass();
    c.check(*me);
    // drawsUsed is also the index of the next draw, so a draw too many or too few shows up here.
    EXPECT_EQ(Random(), SEED1_DRAWS[c.drawsUsed]);
  }
}

TEST(MotionOpcodes, RandomIntervalsWithoutAnyValueAreTheGameDataError) {
  // Reversed operands are valid for RandomPosition, where they mean the outside of a band, but not
  // for AddRandomPosition.
  const char* scripts[] = {
      "  RandomPosition 960.0 2000.0 0.0 10.0",    // no x of -960..959 inside
      "  RandomPosition 0.0 10.0 720.0 800.0",     // no y inside
      "  RandomPosition 2000.0 -2000.0 0.0 10.0",  // nothing outside the band either
      "  AddRandomPosition 10.0 0.0 0.0 10.0",     // first above second
      "  AddRandomPosition 0.5 0.7 0.0 10.0",      // no integer in the band
      "  AddRandomPosition 0x7FC00000 10.0 0.0 10.0",  // NaN
      "  RandomDirection 4096 5000",
      "  AddRandomDirection -10 -1",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    CharWorld world(Motion(script));
    world.Spawn(0);
    // Redrawing could never succeed for these operands, so the instruction has to throw instead of
    // looping for ever.
    EXPECT_THROW(world.MovePass(), GameDataFailure);
  }
}

// Steering, speeding up and homing on a point for 400 frames, against the same path worked out
// here with the step tables in 32-bit floats.
TEST(MotionOpcodes, ScriptedPathIsBitExact) {
  // BlockBegin and BlockEnd make both instructions run in the same frame, so each of the 300
  // rounds turns and speeds up once.
  CharWorld world(Motion("  LoopBegin 300\n  BlockBegin\n  SteerTo 3000 5\n  AddSpeed 0.0137\n  BlockEnd\n"
                         "  LoopEnd\n  LoopBegin 100\n  MoveToPoint 300.0 200.0 12.0\n  LoopEnd"));
  CCharTask* me = world.Spawn(0, 10.0f, 20.0f, 100, -1, 1.0f);
  float x = 10.0f, y = 20.0f, v = 1.0f;
  int32_t d = 100;
  auto step = [&] {
    x = x + COS_TABLE[d] * v;
    y = y + NEG_SIN_TABLE[d] * v;
  };
  for (int frame = 0; frame < 400; ++frame) {
    world.Frame();
    if (frame < 300) {
      int32_t t = d;
      // From 100 this gives 4196, so the path turns down through 0 and reaches 3001 after 239
      // frames; from then on it swings between 2996 and 3001.
      if (t < 3000 - 2048) t += 4096;
      t = t - 3000 > 0 ? t - 5 : t + 5;
      d = NormaliseAngle(t);
      // Stays near 5 at the most, 1 + 300 x 0.0137, so the limit of 1023 need not be copied here.
      v = v + 0.0137f;
    } else {
      const float dx = x - 300.0f, dy = y - 200.0f;
      if (12.0f * 7.0f >= std::sqrt(dx * dx + dy * dy)) {
        x = 300.0f;
        y = 200.0f;
        v = 0.0f;
      } else {
        d = AngleFromDelta(dx, dy);
        v = 12.0f;
      }
    }
    step();
    // Compares the bits, because == would accept -0 for 0. One differing frame spoils the later
    // ones too, so ASSERT stops at the first.
    ASSERT_EQ(std::bit_cast<uint32_t>(me->state.localX), std::bit_cast<uint32_t>(x)) << "frame " << frame;
    ASSERT_EQ(std::bit_cast<uint32_t>(me->state.localY), std::bit_cast<uint32_t>(y)) << "frame " << frame;
  }
  EXPECT_EQ(me->state.localX, 300.0f);  // it arrived
  EXPECT_EQ(me->state.localY, 200.0f);
}

}  // namespace
