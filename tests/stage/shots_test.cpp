// Enemy and player shots, the homing laser and the beam: bounds, deaths, homing, trail and drawing.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CEnemyBulletTask.h"
#include "stage/chars/CLaserTask.h"
#include "stage/chars/CPlayerBulletTask.h"
#include "stage/chars/CShadeBeamTask.h"
#include "tests/stage/CharWorld.h"

namespace {

using q7test::CharWorld;

// Spawns shots, lasers and beams from this small text script into a CharWorld and checks how they
// fly, hit, die and draw. A test spawns its tasks, often forces state such as dead, hitFlag or
// frames by hand, then runs a whole Frame or a single MovePass or SecondPass and reads the tasks
// back. The split matters: a laser picks and follows its target in the move pass, but a hit or a
// dead parent ends it in the second pass. The scripts hold little more than Halt or a long Homing
// loop, so the behaviour under test comes from the task classes.
const char* const SHOTS = R"(
def 0 plain init=@halt initial=@hidden
def 1 enemyShot hp=1 score=300 kind=2 init=@halt initial=@damage death=2
def 2 spark kind=11 init=@halt initial=@hidden
def 3 playerShot hp=5 kind=3 init=@halt initial=@damage
def 4 vanishingPlayerShot hp=5 kind=3 init=@halt initial=@vanish
def 5 enemy hp=100 init=@halt initial=@damage
def 6 laser kind=5 init=@halt initial=@homeMinus death=2
def 7 laserPlus kind=5 init=@halt initial=@homePlus
def 8 keptLaser kind=5 init=@halt initial=@kept
def 9 keptEnemyShot kind=2 init=@halt initial=@kept death=2
type hidden script=@halt flags=0x01
type damage coll=1 script=@halt flags=0x01 hit=-4,-4,4,4
type vanish coll=2 script=@halt flags=0x01 hit=-4,-4,4,4
type homeMinus coll=1 script=@homingMinus flags=0x01
type homePlus coll=1 script=@homingPlus flags=0x01
type kept coll=1 script=@halt flags=0x09
halt:
  Halt
homingMinus:
  LoopBegin 1000000
  Homing 0
  LoopEnd
homingPlus:
  LoopBegin 1000000
  Homing 1
  LoopEnd
)";

TEST(ShotBounds, EachClassTestsItsOwnScreenBounds) {
  CharWorld world(SHOTS);
  CCharTask* base = world.Spawn(0, 100, 100);
  CCharTask* enemyShot = world.Spawn(1, 100, 100);
  CCharTask* playerShot = world.Spawn(3, 100, 100);
  ASSERT_NE(dynamic_cast<CEnemyBulletTask*>(enemyShot), nullptr);
  ASSERT_NE(dynamic_cast<CPlayerBulletTask*>(playerShot), nullptr);
  struct Case {
    CCharTask* task;
    float x, y;
    bool off;
  };
  // Limits are inclusive: an enemy shot at x 736 is still on screen and at 736.01 it is off. An x
  // of -100 is on screen for the plain character but off for the enemy shot, which the kept enemy
  // shot in the next test depends on.
  const Case cases[] = {
      {base, -100.0f, 0.0f, false},      {base, 960.0f, 720.0f, false},       {base, 960.0001f, 0.0f, true},
      {enemyShot, -100.0f, 0.0f, true},  {enemyShot, -96.0f, -32.0f, false},  {enemyShot, 736.0f, 512.0f, false},
      {enemyShot, 736.01f, 0.0f, true},  {enemyShot, 0.0f, -32.01f, true},    {enemyShot, 0.0f, 512.01f, true},
      {playerShot, -48.0f, 0.0f, false}, {playerShot, -48.01f, 0.0f, true},   {playerShot, 688.0f, 512.0f, false},
      {playerShot, 688.01f, 0.0f, true}, {playerShot, 0.0f, -32.01f, true},   {playerShot, 0.0f, 512.01f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.task->IsOffScreen(c.x, c.y), c.off) << c.task->state.charId << " " << c.x << " " << c.y;
}

// The death is forced by hand, so neither a hit nor a script is involved. The spawn is def 2 and
// is counted in the effect layer, while the 300 points of def 1 must not reach the score. A shot
// that goes down with its parent makes no spawn; one that dies under a living parent does, and it
// leaves that parent's child list.
TEST(EnemyBullet, DeathSpawnOnScreenOnlyAndNeverScore) {
  struct Case {
    const char* name;
    uint16_t charId;
    float x;
    bool leftScreenFlag;  // as opcode 99 leaves it
    bool withParent;
    bool parentDies;
    size_t spawns;
  };
  // The shot's position against its own bounds decides, not the leftScreen flag: with the flag set
  // at x 100 there is still one spawn. Def 9 stays alive at x -100 through its kept type, but -100
  // lies past the enemy shot's limit of -96, so it gives none.
  const Case cases[] = {
      {"on screen", 1, 100.0f, false, false, false, 1},
      {"removed by opcode 99 on screen", 1, 100.0f, true, false, false, 1},
      {"kept beyond its own bounds, inside the base ones", 9, -100.0f, false, false, false, 0},
      {"child of a living parent", 1, 100.0f, false, true, false, 1},
      {"child of a dying parent", 1, 100.0f, false, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharWorld world(SHOTS);
    CCharTask* parent = c.withParent ? world.Spawn(5, 0, 0) : nullptr;
    CCharTask* shot = world.Spawn(c.charId, c.x, 100, 0, -1, 0.0f, parent);
    if (parent) parent->AddChild(shot);
    world.Frame();
    // Written by hand after the full frame and directly before the passes that handle the death,
    // as no script here runs that opcode.
    shot->state.leftScreen = c.leftScreenFlag;
    if (c.parentDies)
      parent->dead = 1;
    else
      shot->dead = 1;
    world.MovePass();
    world.SecondPass();
    EXPECT_EQ(shot->dead, 1);
    EXPECT_EQ(world.CountAt(PRI_EFFECT), c.spawns);
    EXPECT_EQ(world.status.score, 0);
    if (parent && !c.parentDies) {
      EXPECT_EQ(parent->ChildCount(), 0u);
    }
  }
}

// At speed 10 in direction 0 the shot goes from 730 to 740 in one frame, past its limit of 736.
// Def 1 does name a death spawn, so the empty effect layer shows that leaving the screen skips it.
TEST(EnemyBullet, LeavingTheScreenMakesNoDeathSpawn) {
  CharWorld world(SHOTS);
  CCharTask* shot = world.Spawn(1, 730, 100, 0, -1, 10.0f);
  world.Frame();
  EXPECT_EQ(shot->dead, 1);
  EXPECT_TRUE(shot->HasLeftScreen());
  EXPECT_EQ(world.CountAt(PRI_EFFECT), 0u);
}

TEST(PlayerBullet, DamageShotEndsAtItsHitOtherTypesFlyOn) {
  CharWorld world(SHOTS);
  CCharTask* enemy = world.Spawn(5, 300, 100);
  CCharTask* damage = world.Spawn(3, 100, 100, 0, -1, 2.0f);
  CCharTask* vanish = world.Spawn(4, 100, 200, 0, -1, 2.0f);
  world.Frame();
  // The hit is entered by hand instead of coming from a collision: the enemy at x 300 is nowhere
  // near the two shots.
  for (CCharTask* shot : {damage, vanish}) {
    shot->state.hitFlag = 1;
    shot->state.hitPartner = TaskRef(enemy);
  }
  world.MovePass();
  // The first frame took both shots from x 100 to 102. Collision type 1 ends the shot before its
  // move, so it stays at 102, while type 2 flies on to 104. In both cases the flag is used up and
  // the 5 hp stay as they were.
  EXPECT_EQ(damage->dead, 1);
  EXPECT_EQ(damage->state.localX, 102.0f);  // the move step did not run
  EXPECT_EQ(damage->state.hitFlag, 0);
  EXPECT_EQ(damage->state.hp, 5);
  EXPECT_EQ(vanish->dead, 0);
  EXPECT_EQ(vanish->state.localX, 104.0f);
  EXPECT_EQ(vanish->state.hitFlag, 0);
  EXPECT_EQ(vanish->state.hp, 5);
}

// EXPECT is used because gtest's ASSERT macros need a function that returns void. After a failed
// cast the failure is recorded and null goes back to the caller.
CLaserTask* AsLaser(CCharTask* task) {
  auto* laser = dynamic_cast<CLaserTask*>(task);
  EXPECT_NE(laser, nullptr);
  return laser;
}

// A full turn has 4096 units and 1024 points straight up. With no enemy around, the fan steps by
// 144 towards 0, from 1024 to 880 and on down to 16. Then 16 - 144 = -128 wraps to 3968, and 3968
// + 144 = 4112 wraps back to 16, so it swings to and fro across 0 up to frame 16.
TEST(Laser, OpeningFanSwingsTowardsPlusXWhileItAccelerates) {
  CharWorld world(SHOTS);
  CLaserTask* laser = AsLaser(world.Spawn(6, 320, 240, 1024));
  const std::vector<int16_t> expected = {880, 736, 592, 448, 304, 160, 16, 3968, 16, 3968, 16, 3968, 16, 3968, 16, 3968};
  std::vector<int16_t> directions;
  float speed = 0.0f;
  for (size_t i = 0; i < expected.size(); ++i) {
    world.Frame();
    directions.push_back(laser->state.direction);
    // Summed in the same steps as the laser's own speed so that the exact comparison holds; 16 *
    // 0.2f could round differently.
    speed = speed + 0.2f;
  }
  EXPECT_EQ(directions, expected);
  EXPECT_EQ(laser->state.speed, speed);
  EXPECT_EQ(laser->frames, 16);
  // Without a target it then speeds up by 1 per frame up to 16.
  laser->state.speed = 15.5f;
  world.Frame();
  // The limit is tested before the addition: 15.5 is below 16 and becomes 16.5, which then stays.
  EXPECT_EQ(laser->state.speed, 16.5f);
  world.Frame();
  EXPECT_EQ(laser->state.speed, 16.5f);
  EXPECT_EQ(laser->state.direction, 3968);
}

// Angles are compared by plain subtraction, without wrapping. A laser at 4000 and an enemy at 32
// are 128 apart on the circle, but the difference counts as 3968, so the laser turns by 64 in its
// script's sense: minus gives 3936 and 3872, plus gives 4064 and then 4128, which wraps to 32.
// Such a turn costs 0.5 speed per frame, down to 3. With a small difference, as 100 against 0, it
// snaps to the enemy's angle and gains 1 per frame, even beyond 16.
TEST(Laser, LocksOnByThePlainAngleDifferenceOrTurnsInTheScriptsSense) {
  struct Case {
    const char* name;
    uint16_t charId;
    int16_t direction;
    float enemyY;
    float speed;
    std::vector<int16_t> directions;
    std::vector<float> speeds;
  };
  // The laser sits at (100, 240), the enemy 200 to its right; 10 above it is angle 32.
  const Case cases[] = {
      {"straight ahead locks on, no speed limit", 6, 100, 240.0f, 20.0f, {0, 0}, {21.0f, 22.0f}},
      {"near on the circle but far by plain difference, minus", 6, 4000, 230.0f, 4.0f, {3936, 3872}, {3.5f, 3.0f}},
      {"plus sense wraps", 7, 4000, 230.0f, 3.0f, {4064, 32}, {3.0f, 3.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharWorld world(SHOTS);
    CCharTask* enemy = world.Spawn(5, 300, c.enemyY);
    CLaserTask* laser = AsLaser(world.Spawn(c.charId, 100, 240, c.direction));
    // Starts the laser past its 16-frame opening fan, so that the steering towards the target sets
    // direction and speed.
    laser->frames = 16;
    laser->state.speed = c.speed;
    std::vector<int16_t> directions;
    std::vector<float> speeds;
    for (size_t i = 0; i < c.directions.size(); ++i) {
      // Hold the laser in place so that the angle to the enemy stays the same.
      laser->state.localX = 100.0f;
      laser->state.localY = 240.0f;
      // The position is held twice, as local and as sprite position, so both have to be put back.
      laser->state.sprite.x = 100.0f;
      laser->state.sprite.y = 240.0f;
      world.MovePass();
      directions.push_back(laser->state.direction);
      speeds.push_back(laser->state.speed);
    }
    EXPECT_EQ(laser->target.Get(), enemy);
    EXPECT_EQ(laser->targetsTaken, 1);
    // Bit 0 of the enemy's flags reads 1 while the laser holds it; the test of a dropped target
    // sees it go to 0.
    EXPECT_EQ(enemy->state.flags & 1u, 1u);
    EXPECT_EQ(directions, c.directions);
    EXPECT_EQ(speeds, c.speeds);
  }
}

// The first laser chooses first and takes the enemy that needs the smaller turn. The second
// prefers an enemy not yet taken, but shares one if there is no other. The 512 is an angle, not a
// distance: the far enemy is just 200 units away, yet straight up is 1024 from direction 0. A
// laser without an earlier target accepts that, one that has already had a target does not, and
// after two targets it takes no more.
TEST(Laser, TargetSearchSpreadsLasersOverEnemies) {
  struct Case {
    const char* name;
    bool nearEnemy;
    bool farEnemy;
    int32_t firstTaken;  // targets the first laser has taken before
    int firstTarget;     // -1 none, 0 the near enemy, 1 the far one
    int secondTarget;
  };
  const Case cases[] = {
      {"two enemies, two lasers", true, true, 0, 0, 1},
      {"one enemy shared", true, false, 0, 0, 0},
      {"a later target must lie within 512", false, true, 1, -1, 1},
      {"two targets taken: no more", true, false, 2, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharWorld world(SHOTS);
    // Seen from (100, 240) facing 0: the near enemy at angle 32, the far one at 1024 (straight up).
    CCharTask* nearEnemy = c.nearEnemy ? world.Spawn(5, 300, 230) : nullptr;
    CCharTask* farEnemy = c.farEnemy ? world.Spawn(5, 100, 40) : nullptr;
    CLaserTask* first = AsLaser(world.Spawn(6, 100, 240, 0));
    CLaserTask* second = AsLaser(world.Spawn(6, 100, 240, 0));
    first->targetsTaken = c.firstTaken;
    world.MovePass();
    auto which = [&](CLaserTask* laser) {
      // Null is tested first, so an enemy left out of the case, itself null, cannot match an empty
      // target. A result of 2 stands for some other task and fits no expected value.
      CTaskControlBase* t = laser->target.Get();
      return t == nullptr ? -1 : t == nearEnemy ? 0 : t == farEnemy ? 1 : 2;
    };
    EXPECT_EQ(which(first), c.firstTarget);
    EXPECT_EQ(which(second), c.secondTarget);
  }
}

TEST(Laser, TargetThatStopsBeingDamageableIsDroppedAndItsMarkToggled) {
  CharWorld world(SHOTS);
  CCharTask* enemy = world.Spawn(5, 300, 230);
  CLaserTask* laser = AsLaser(world.Spawn(6, 100, 240, 1024));
  world.MovePass();
  ASSERT_EQ(laser->target.Get(), enemy);
  const int16_t direction = laser->state.direction;
  // Type 1 is the damageable one. With 2 the enemy stays alive, so the laser lets go because of
  // the type and not because of a death.
  enemy->state.collisionType = 2;
  world.MovePass();
  EXPECT_EQ(laser->target.Get(), nullptr);
  EXPECT_EQ(enemy->state.flags & 1u, 0u);
  EXPECT_EQ(laser->frames, 1);  // nothing else happened in that frame
  EXPECT_EQ(laser->state.direction, direction);
  // A non-damageable enemy is no candidate: the laser stays without a target.
  world.MovePass();
  EXPECT_EQ(laser->target.Get(), nullptr);
  EXPECT_EQ(laser->targetsTaken, 1);
}

// Both causes act in the second pass, so after the move pass alone the laser still lives. Unlike
// an enemy shot, it makes its death spawn even when it goes down with its parent.
TEST(Laser, DiesWithAHitOrItsParentAndDeathSpawnsInTheEnemyShotLayer) {
  struct Case {
    const char* name;
    bool hit;
    bool parentDies;
  };
  for (const Case& c : {Case{"hit", true, false}, Case{"parent dies", false, true}}) {
    SCOPED_TRACE(c.name);
    CharWorld world(SHOTS);
    CCharTask* parent = world.Spawn(5, 100, 100);
    CCharTask* enemy = world.Spawn(5, 300, 100);
    CLaserTask* laser = AsLaser(world.Spawn(6, 0, 0, 0, -1, 0.0f, parent));
    world.Frame();
    if (c.hit) {
      laser->state.hitFlag = 1;
      laser->state.hitPartner = TaskRef(enemy);
      laser->state.hp = 1000;  // survives the base hit handling
    }
    if (c.parentDies) parent->dead = 1;
    world.MovePass();
    EXPECT_EQ(laser->dead, 0);
    world.SecondPass();
    EXPECT_EQ(laser->dead, 1);
    EXPECT_EQ(laser->state.hitFlag, 0);
    EXPECT_EQ(world.CountAt(PRI_ENEMY_SHOT), 1u);  // a kind 11 definition in the enemy-shot layer
    EXPECT_EQ(world.CountAt(PRI_EFFECT), 0u);
  }
}

TEST(Laser, DeadTargetIsForgottenInTheSecondPass) {
  CharWorld world(SHOTS);
  CCharTask* enemy = world.Spawn(5, 300, 230);
  CLaserTask* laser = AsLaser(world.Spawn(6, 100, 240, 0));
  world.Frame();
  ASSERT_EQ(laser->target.Get(), enemy);
  // No move pass follows the death, so clearing the reference is the second pass's own work.
  enemy->dead = 1;
  world.SecondPass();
  EXPECT_FALSE(laser->target.IsSet());
}

// The laser adds its parent's local position, not the absolute one: 20 + 10 + 100 = 130, where the
// absolute 520 would give 630. The trail starts out filled with the laser's own x of 10, without
// the parent's share. A move then shifts the points back by one and puts the new x in front,
// giving 230, 130, 10 after two passes.
TEST(Laser, MovesRelativeToItsParentsLocalPositionAndShiftsItsTrail) {
  CharWorld world(SHOTS);
  CCharTask* grandparent = world.Spawn(5, 500, 400);
  CCharTask* parent = world.Spawn(5, 20, 30, 0, -1, 0.0f, grandparent);  // absolute (520, 430)
  CLaserTask* laser = AsLaser(world.Spawn(8, 10, 0, 0, -1, 100.0f, parent));
  for (int i = 0; i < TRAIL_POINTS; ++i) EXPECT_EQ(laser->state.sprite.trailX[i], 10.0f);
  world.MovePass();
  EXPECT_EQ(parent->state.sprite.x, 520.0f);
  EXPECT_EQ(laser->state.sprite.x, 130.0f);
  // Takes the table's own entry for direction 0, so the check does not assume that it is exactly
  // zero.
  EXPECT_EQ(laser->state.sprite.y, 30.0f + NEG_SIN_TABLE[0] * 100.0f);
  const float firstY = laser->state.sprite.y;
  world.MovePass();
  EXPECT_EQ(laser->state.sprite.trailX[0], 230.0f);
  EXPECT_EQ(laser->state.sprite.trailX[1], 130.0f);
  EXPECT_EQ(laser->state.sprite.trailX[2], 10.0f);
  EXPECT_EQ(laser->state.sprite.trailX[TRAIL_POINTS - 1], 10.0f);
  EXPECT_EQ(laser->state.sprite.trailY[0], laser->state.sprite.y);
  EXPECT_EQ(laser->state.sprite.trailY[1], firstY);
  // Off the wide screen bounds it dies, even with KeepOffScreen, and is not marked as having left.
  for (int i = 0; i < 7; ++i) world.MovePass();
  // Seven more steps of 100 lead from 230 to 930, past the limits of both shot classes but inside
  // the plain character's 960. The next step gives 1030 and ends the laser.
  EXPECT_EQ(laser->state.sprite.x, 930.0f);
  EXPECT_EQ(laser->dead, 0);
  world.MovePass();
  EXPECT_EQ(laser->dead, 1);
  EXPECT_FALSE(laser->HasLeftScreen());
}

// Texture slot 5 with 8 rectangles; rectangle i spans (i, 0, i + 1, 1).
class TrailDrawing : public ::testing::Test {
 protected:
  // Both definitions use layer 3, texture 5 and an animation over sprites 6, 7 and 2, and differ
  // just in kind. As rectangle i has left edge i, a test can tell from rect.left which sprite was
  // drawn. Label 1 leads to a type that is not drawn.
  TrailDrawing()
      : world("def 0 laser kind=5 layer=3 tex=5 init=@h initial=@shown first=@shown count=2\n"
              "def 1 beam kind=9 layer=3 tex=5 init=@h initial=@shown first=@shown count=2\n"
              "type shown sprites=6,7,2 frames=3 anim=1 script=@h\n"
              "type hidden flags=0x01 script=@h label=1\n"
              "h:\n  Halt\n"),
        cache(&graphic) {
    auto* texture = new CTexture(&graphic);
    for (int32_t i = 0; i < 8; ++i) texture->rects.push_back(plat::RECT{i, 0, i + 1, 1});
    // The slot has to match tex=5 in the definitions. The shared pointer takes over the raw
    // texture, so nothing here deletes it.
    graphic.textureSlots[5] = boost::shared_ptr<CTextureBase>(texture);
    world.args.graphic = &graphic;
    world.args.drawCache = &cache;
  }

  const std::vector<DrawCommand>& Layer() { return cache.layers[3]; }

  // Members are built in the order they are declared, so graphic exists before cache is given its
  // address.
  CharWorld world;
  CGraphic graphic;
  CDrawCache cache;
};

TEST_F(TrailDrawing, HeadThenStripOfTheTrailUntinted) {
  struct Case {
    uint16_t charId;
    DrawKind trailKind;
  };
  for (const Case& c : {Case{0, DRAW_LASER_STRIP}, Case{1, DRAW_BEAM_STRIP}}) {
    cache.Clear();
    CCharTask* shot = world.Spawn(c.charId, 50, 60, 0, -1, 2.0f);
    // A pending hit is set to show that it does not tint the head, whose colour stays 0xFFFFFF.
    shot->state.hitFlag = 1;
    world.Frame();
    ASSERT_EQ(Layer().size(), 2u);
    EXPECT_EQ(Layer()[0].kind, DRAW_SPRITE);
    EXPECT_EQ(Layer()[0].sprite.rect.left, 6);  // sprite 0, whatever the animation frame
    EXPECT_EQ(Layer()[0].sprite.color, 0xFFFFFFu);
    EXPECT_EQ(Layer()[1].kind, c.trailKind);
    EXPECT_EQ(Layer()[1].sprite.rect.left, 7);
    EXPECT_EQ(Layer()[1].sprite.trailX[0], 52.0f);
    EXPECT_EQ(Layer()[1].sprite.trailX[1], 50.0f);
    shot->SetTypeByLabel(&world.args, 1);
    // Commands stay in the cache until it is cleared, so the earlier two must go before an empty
    // layer can prove that the hidden type draws nothing.
    cache.Clear();
    world.Frame();
    EXPECT_TRUE(Layer().empty());
    // World and cache serve both cases, so the first shot has to be out of the way before the
    // second is spawned.
    shot->dead = 1;
  }
}

// With the parent at (200, 100) and the beam at (10, 20) relative to it, the trail starts at (210,
// 120), whereas a laser's trail starts at its local position. No pass is run, so the values come
// from the spawn itself.
TEST(ShadeBeam, TrailStartsAtTheAbsoluteSpawnPositionEvenWithAParent) {
  CharWorld world(SHOTS + std::string("def 10 beam kind=9 init=@halt initial=@kept\n"));
  CCharTask* parent = world.Spawn(5, 200, 100);
  CCharTask* beam = world.Spawn(10, 10, 20, 0, -1, 0.0f, parent);
  ASSERT_NE(dynamic_cast<CShadeBeamTask*>(beam), nullptr);
  for (int i = 0; i < TRAIL_POINTS; ++i) {
    EXPECT_EQ(beam->state.sprite.trailX[i], 210.0f);
    EXPECT_EQ(beam->state.sprite.trailY[i], 120.0f);
  }
}

}  // namespace
