// The spawn factory: record, layer by the spawn's kind, class by the definition's, direction codes.
#include <gtest/gtest.h>

#include "core/Priorities.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CEnemyBulletTask.h"
#include "stage/chars/CGemTask.h"
#include "stage/chars/CLaserTask.h"
#include "stage/chars/CManaPieceTask.h"
#include "stage/chars/CPlayerBulletTask.h"
#include "stage/chars/CShadeBeamTask.h"
#include "tests/stage/CharWorld.h"

namespace {

using q7test::CharWorld;

// Definition i has kind i (0 to 12); 13 is a player stand-in of kind 1.
std::string KindWorld() {
  // The definition ids are written out and equal the kinds, so a test can use one number for both.
  // All definitions share the one hidden type, which keeps drawing out of these tests.
  std::string text;
  for (int kind = 0; kind <= 12; ++kind)
    text += "def " + std::to_string(kind) + " k" + std::to_string(kind) + " hp=7 score=9 speed=2.5 layer=3 tex=6 kind=" +
            std::to_string(kind) + " init=@h initial=@t\n";
  text += "def player kind=1 init=@h initial=@t\n";
  text += "type t coll=1 hit=-1,-2,3,4 size=10,12 blend=2 alpha=99 off=5,6 script=@h flags=0x01\nh:\n  Halt\n";
  return text;
}

enum class Class { Plain, EnemyBullet, PlayerBullet, Laser, ShadeBeam, Gem, ManaPiece };

Class ClassOf(CCharTask* task) {
  // The first cast that succeeds decides, so a class derived from another one in this list has to
  // be tested before its base. A task that matches none is Plain.
  if (dynamic_cast<CShadeBeamTask*>(task)) return Class::ShadeBeam;
  if (dynamic_cast<CLaserTask*>(task)) return Class::Laser;
  if (dynamic_cast<CEnemyBulletTask*>(task)) return Class::EnemyBullet;
  if (dynamic_cast<CPlayerBulletTask*>(task)) return Class::PlayerBullet;
  if (dynamic_cast<CGemTask*>(task)) return Class::Gem;
  if (dynamic_cast<CManaPieceTask*>(task)) return Class::ManaPiece;
  return Class::Plain;
}

TEST(CharSpawn, LayerFromTheSpawnsKindClassFromTheDefinitions) {
  struct Case {
    // Doubles as the id to spawn, since id and kind are equal in this world.
    uint16_t definitionKind;
    // -1 leaves the layer to the definition's kind. A value from 0 up replaces it for the layer
    // alone: definition 7 spawned as 11 lies at PRI_EFFECT and is still a gem.
    int32_t spawnKind;
    int32_t priority;
    Class cls;
  } cases[] = {
      {0, -1, PRI_ENEMY, Class::Plain},         {1, -1, PRI_PLAYER, Class::Plain},
      {2, -1, PRI_ENEMY_SHOT, Class::EnemyBullet}, {0, 2, PRI_ENEMY_SHOT, Class::Plain},
      {3, -1, PRI_PLAYER_SHOT, Class::PlayerBullet}, {4, -1, PRI_SCREEN, Class::Plain},
      {5, -1, PRI_PLAYER_SHOT, Class::Laser},   {6, -1, PRI_CANCELLER, Class::Plain},
      {7, -1, PRI_ITEM, Class::Gem},            {8, -1, PRI_ITEM, Class::Plain},
      {9, -1, PRI_PLAYER_SHOT, Class::ShadeBeam}, {10, -1, PRI_ITEM, Class::ManaPiece},
      {11, -1, PRI_EFFECT, Class::Plain},       {12, -1, PRI_SCREEN, Class::Plain},
      {2, 0, PRI_ENEMY, Class::EnemyBullet},    {0, 12, PRI_SCREEN, Class::Plain},
      {0, -7, PRI_ENEMY, Class::Plain},         {7, 11, PRI_EFFECT, Class::Gem},
  };
  for (const Case& c : cases) {
    CharWorld world(KindWorld());
    CCharTask* task = world.Spawn(c.definitionKind, 1, 2, 0, c.spawnKind);
    EXPECT_EQ(task->priority, c.priority) << c.definitionKind << "/" << c.spawnKind;
    EXPECT_EQ(ClassOf(task), c.cls) << c.definitionKind << "/" << c.spawnKind;
    EXPECT_TRUE(world.Listed(task));
  }
}

TEST(CharSpawn, RecordComesFromTheDefinitionAndInitialType) {
  CharWorld world(KindWorld());
  CCharTask* parent = world.Spawn(0, 100, 200);
  // Set by hand to a value no definition supplies, so the 3 found in the child can only have come
  // from the parent.
  parent->state.sprite.z = 3.0f;
  CCharTask* c = world.Spawn(0, 10, 20, 300, -1, -1.0f, parent);
  const CharState& s = c->state;
  EXPECT_EQ(s.charId, 0);
  EXPECT_EQ(s.hp, 7);
  EXPECT_EQ(s.scoreValue, 9);
  EXPECT_EQ(s.speed, 2.5f);  // negative speed: the definition's
  EXPECT_EQ(s.direction, 300);
  EXPECT_EQ(s.collisionType, 1);
  EXPECT_EQ(s.hitBox[1], -2);
  EXPECT_EQ(s.localX, 10.0f);
  EXPECT_EQ(s.localY, 20.0f);
  // The parent's screen position plus the local one: 100 + 10 and 200 + 20.
  EXPECT_EQ(s.sprite.x, 110.0f);
  EXPECT_EQ(s.sprite.y, 220.0f);
  EXPECT_EQ(s.sprite.z, 3.0f);
  EXPECT_EQ(s.sprite.layer, 3);
  EXPECT_EQ(s.sprite.textureSlot, 6);
  EXPECT_EQ(s.sprite.width, 10.0f);
  EXPECT_EQ(s.sprite.height, 12.0f);
  EXPECT_EQ(s.sprite.scaleX, 1.0f);
  EXPECT_EQ(s.sprite.scaleZ, 1.0f);
  EXPECT_EQ(s.sprite.blendMode, 2);
  EXPECT_EQ(s.sprite.alpha, 99);
  EXPECT_EQ(s.sprite.offsetX, 5.0f);
  EXPECT_EQ(s.sprite.offsetY, 6.0f);
  EXPECT_TRUE(c->parent == parent);
  EXPECT_EQ(parent->ChildCount(), 0u);  // spawning does not register the child
  // An effect is made without the parent link.
  CCharTask* effect = world.Spawn(11, 10, 20, 0, -1, 0, parent);
  // The parent still served to place the effect at 110, but no link is kept, so the parent's later
  // death cannot take the effect with it.
  EXPECT_FALSE(effect->parent.IsSet());
  EXPECT_EQ(effect->state.sprite.x, 110.0f);
  // A laser starts with its trail on its local position.
  auto* laser = dynamic_cast<CLaserTask*>(world.Spawn(5, 10, 20, 0, -1, 0, parent));
  ASSERT_NE(laser, nullptr);
  // The two ends of the check, index 23 and index 0, show that the trail is filled at the start
  // and not left at zero.
  EXPECT_EQ(laser->state.sprite.trailX[23], 10.0f);
  EXPECT_EQ(laser->state.sprite.trailY[0], 20.0f);
  // A beam's trail lies on its position on screen.
  auto* beam = dynamic_cast<CShadeBeamTask*>(world.Spawn(9, 10, 20, 0, -1, 0, parent));
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(beam->state.sprite.trailX[23], 110.0f);
  EXPECT_EQ(beam->state.sprite.trailY[0], 220.0f);
}

TEST(CharSpawn, UnknownIdsAreTheGameDataError) {
  CharWorld world(KindWorld());
  // The ids run from 0 to 13, so 14 is the first without a definition.
  EXPECT_THROW(world.Spawn(14), q7test::GameDataFailure);
  // The only type here has index 0, so an initial type of 5 does not exist although the definition
  // itself is found.
  CharWorld broken("def c init=@h initial=5\ntype t script=@h\nh:\n  Halt\n");
  EXPECT_THROW(broken.Spawn(0), q7test::GameDataFailure);
}

TEST(CharSpawn, SpawningPastTheLiveCapIsTheGameDataError) {
  CharWorld world(KindWorld());
  while (world.controller.tasks.size() < MAX_LIVE_CHARACTERS - 1) world.Spawn(0);
  world.Spawn(0);  // the last one that fits
  try {
    world.Spawn(0);
    ADD_FAILURE() << "no game-data error";
  } catch (const q7test::GameDataFailure& failure) {
    EXPECT_EQ(failure.table, "LiveCharacters");
    // The reported index is the number of live characters at the failure, which equals the cap.
    EXPECT_EQ(failure.index, MAX_LIVE_CHARACTERS);
  }
  // The refused spawn leaves nothing behind in the task list.
  EXPECT_EQ(world.controller.tasks.size(), MAX_LIVE_CHARACTERS);
}

TEST(CharSpawn, DirectionsAreNormalised) {
  struct Case {
    int32_t in, out;
  } cases[] = {{-4097, 4095}, {8192, 0}, {4096, 0}, {-1, 4095}, {1000, 1000}, {INT32_MIN, 0}};
  // A full turn is 4096 units: -4097 + 2 x 4096 = 4095. INT32_MIN is a multiple of 4096 and gives
  // 0. Here -1 is a plain angle; only the fan and single-shot calls treat negative values as
  // codes.
  for (const Case& c : cases) {
    CharWorld world(KindWorld());
    EXPECT_EQ(world.Spawn(0, 0, 0, c.in)->state.direction, c.out) << c.in;
  }
}

std::vector<std::pair<int, float>> FanDirections(CharWorld& world, CCharTask& from, int32_t direction, int32_t count,
                                                 uint16_t spread) {
  // The kind 11 passed below puts the shots at PRI_EFFECT, where nothing else lies in these
  // worlds, so the priority alone picks them out.
  const size_t before = world.controller.tasks.size();
  from.SpawnFan(&world.args, 0, 0, 0, direction, 11, 0, count, spread, nullptr);
  std::vector<std::pair<int, float>> out;
  for (CTaskControlBase* task : world.controller.tasks)
    if (task->priority == PRI_EFFECT) {
      auto* c = static_cast<CCharTask*>(task);
      out.emplace_back(c->state.direction, c->state.sprite.rotZ);
    }
  // Each task added since the count was taken must be one of the collected shots, so a stray spawn
  // on another layer would be noticed.
  EXPECT_EQ(world.controller.tasks.size() - before, out.size());
  // Without this the next call would collect the old shots as well.
  world.controller.DeleteTasks(PRI_EFFECT);
  return out;
}

TEST(CharSpawn, FanDirections) {
  using Fan = std::vector<std::pair<int, float>>;
  CharWorld world(KindWorld());
  CCharTask& from = *world.Spawn(0, 100, 100, 777);
  from.state.shotAngle = 1500;
  // The fan is centred on the direction: it starts at 1000 - 100 x 2 / 2 = 900 and steps by the
  // spread.
  EXPECT_EQ(FanDirections(world, from, 1000, 3, 100), (Fan{{900, 900.0f}, {1000, 1000.0f}, {1100, 1100.0f}}));
  // An odd total width is halved as an integer: 101 / 2 = 50, so the shots lie 50 below and 51
  // above the centre.
  EXPECT_EQ(FanDirections(world, from, 1000, 2, 101), (Fan{{950, 950.0f}, {1051, 1051.0f}}));
  EXPECT_EQ(FanDirections(world, from, 1000, 1, 100), (Fan{{1000, 1000.0f}}));
  EXPECT_EQ(FanDirections(world, from, 1000, 0, 100), Fan{});
  EXPECT_EQ(FanDirections(world, from, 50, 2, 200), (Fan{{4046, -50.0f}, {150, 150.0f}}));  // rotation before normalising
  // The codes as the fan reads them: -1 is the stored shot angle, -2 the aim at the player, -3 the
  // shooter's own direction and -4 a random one. -5 is no code and stays a plain angle.
  EXPECT_EQ(FanDirections(world, from, -1, 1, 0), (Fan{{1500, 1500.0f}}));
  EXPECT_EQ(FanDirections(world, from, -2, 1, 0), (Fan{{2048, 2048.0f}}));  // no player
  EXPECT_EQ(FanDirections(world, from, -3, 1, 0), (Fan{{777, 777.0f}}));
  EXPECT_EQ(FanDirections(world, from, -5, 1, 0), (Fan{{4091, -5.0f}}));
  SeedRandom(1);
  // The drawn 41 is the centre for the whole fan; a draw for each shot would break the even
  // spacing of 10.
  EXPECT_EQ(FanDirections(world, from, -4, 3, 10), (Fan{{31, 31.0f}, {41, 41.0f}, {51, 51.0f}}));  // one draw: 41
}

TEST(CharSpawn, SpawnOneAimsEveryCodeBelowMinusOneAtThePlayer) {
  CharWorld world(KindWorld());
  CCharTask& from = *world.Spawn(0, 100, 100);
  from.state.shotAngle = 1234;
  auto directionOf = [&](int32_t code) {
    from.SpawnOne(&world.args, 11, 0, 0, code, 0, -1, 0, nullptr);
    // The list is ordered by priority and equal priorities keep their spawn order, so the newest
    // effect is at the back, also once the player is in the list.
    auto* c = static_cast<CCharTask*>(world.controller.tasks.back());
    return static_cast<int>(c->state.direction);
  };
  EXPECT_EQ(directionOf(-1), 1234);
  // The shooter's own direction is 0, so 2048 shows that -3 aims here, unlike in a fan, and falls
  // back to 2048 when there is no player.
  EXPECT_EQ(directionOf(-3), 2048);
  world.Spawn(13, 100, 0);  // the player, straight above
  SeedRandom(1);
  for (int32_t code : {-2, -3, -4, -100}) EXPECT_EQ(directionOf(code), 1024) << code;
  EXPECT_EQ(Random(), 41);  // no draw was made
  // Positive values stay angles: 5000 - 4096 = 904.
  EXPECT_EQ(directionOf(5000), 904);
}

TEST(CharSpawn, EqualPrioritiesKeepTheirSpawnOrder) {
  CharWorld world(KindWorld());
  CCharTask* a = world.Spawn(0);
  CCharTask* shot = world.Spawn(2);
  CCharTask* b = world.Spawn(0);
  std::vector<CTaskControlBase*> order(world.controller.tasks.begin(), world.controller.tasks.end());
  // The second enemy is made after the shot yet stands before it: a new task goes behind those of
  // its own priority, not to the end of the list.
  EXPECT_EQ(order, (std::vector<CTaskControlBase*>{a, b, shot}));
}

}  // namespace
