// Opcodes that change how a character looks, switch its type, link children and spawn characters.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Priorities.h"
#include "stage/chars/Angles.h"
#include "tests/stage/CharWorld.h"

namespace {

using q7test::CharWorld;
using q7test::GameDataFailure;

// 0: the character under test (screen layer; types t and t2, label 5); 1 and 2: children that
// attach themselves to their parent in their init blocks (types k and k2, label 7); 3: an effect;
// 4: a player. The script under test starts at position 3; "other" (t2's script) at 1.
std::string Looks(const std::string& script) {
  // The script under test is pasted in after the run label, and the AddCounter 100 behind it
  // shows, through the counter, when the script has got past it. The def and type lines are
  // numbered in the order they stand here, so a new line belongs at the end of its group, or the
  // ids and type indices used below shift.
  return "def me kind=4 init=@h initial=@t first=@t count=2\n"
         "def kid kind=0 speed=2.5 init=@attach initial=@k first=@k count=2\n"
         "def kid2 kind=0 init=@attach initial=@k first=@k count=2\n"
         "def fx kind=11 init=@h initial=@k\n"
         "def player kind=1 init=@h initial=@k\n"
         "type t script=@run flags=0x09 frames=2 sprites=1,2\n"
         "type t2 script=@other label=5 flags=0x09 frames=2 sprites=1,2\n"
         "type k script=@h flags=0x09\n"
         "type k2 script=@h label=7 flags=0x09\n"
         "h:\n  Halt\n"
         "other:\n  AddCounter 1\n  Halt\n"
         "attach:\n  AttachToParent\n  Halt\n"
         "run:\n" + script + "\n  AddCounter 100\n  Halt\n";
}
// Instructions are counted from 0 through the whole text and labels take no place: Halt is 0,
// other holds 1 and 2, attach holds 3 and 4, so run begins at 5.
constexpr int32_t RUN = 5;
constexpr int32_t OTHER = 1;
constexpr int32_t TYPE_T2 = 1, TYPE_K = 2, TYPE_K2 = 3;

// Collects the characters made from definition id in the controller's list order, so the result
// can be compared with an expected sequence and back() is the one listed last. The cast leaves out
// tasks that are not characters.
std::vector<CCharTask*> WithId(CharWorld& world, uint16_t id) {
  std::vector<CCharTask*> out;
  for (CTaskControlBase* task : world.controller.tasks)
    if (auto* c = dynamic_cast<CCharTask*>(task); c && c->state.charId == id) out.push_back(c);
  return out;
}

TEST(AppearanceOpcodes, AnimationAlphaBlendAndLayer) {
  // Setting and adding treat a bad layer differently: SetDrawLayer 8 is refused and the layer
  // stays 2, while AddDrawLayer works in 8 bits and then limits to 7. So 0 - 1 becomes 255 and
  // ends as 7, 2 + 6 = 8 also ends as 7, and 2 + 257 = 259 drops to 3. Alpha is held within 0 to
  // 255 both ways.
  struct Case {
    std::string script;
    std::function<void(CCharTask&)> setUp;
    std::function<void(const CCharTask&)> check;
  } cases[] = {
      {"  SetAnimFrame 5", [](CCharTask& c) { c.state.animTick = 3; },
       [](const CCharTask& c) {
         EXPECT_EQ(c.state.animFrame, 5);
         EXPECT_EQ(c.state.animTick, 0);
       }},
      {"  SetAnimFrame 32", [](CCharTask& c) { c.state.animFrame = 1, c.state.animTick = 3; },
       [](const CCharTask& c) {
         // The refused frame number leaves animFrame at 1, but the tick count still goes back to
         // 0.
         EXPECT_EQ(c.state.animFrame, 1);
         EXPECT_EQ(c.state.animTick, 0);
       }},
      {"  SetAnimFrame -1", [](CCharTask& c) { c.state.animFrame = 1; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.animFrame, 1); }},
      {"  SetAlpha 0", nullptr, [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.alpha, 0); }},
      {"  SetAlpha 256", nullptr, [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.alpha, 255); }},
      {"  AddAlpha -300", nullptr, [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.alpha, 0); }},
      {"  AddAlpha 300", [](CCharTask& c) { c.state.sprite.alpha = 10; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.alpha, 255); }},
      {"  AddAlpha -10", [](CCharTask& c) { c.state.sprite.alpha = 100; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.alpha, 90); }},
      {"  SetBlend 99", nullptr, [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.blendMode, 99); }},
      {"  SetDrawLayer 7", nullptr, [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.layer, 7); }},
      {"  SetDrawLayer 8", [](CCharTask& c) { c.state.sprite.layer = 2; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.layer, 2); }},
      {"  AddDrawLayer -1", [](CCharTask& c) { c.state.sprite.layer = 0; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.layer, 7); }},
      {"  AddDrawLayer 3", [](CCharTask& c) { c.state.sprite.layer = 2; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.layer, 5); }},
      {"  AddDrawLayer 6", [](CCharTask& c) { c.state.sprite.layer = 2; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.layer, 7); }},
      {"  AddDrawLayer 257", [](CCharTask& c) { c.state.sprite.layer = 2; },
       [](const CCharTask& c) { EXPECT_EQ(c.state.sprite.layer, 3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    CharWorld world(Looks(c.script));
    CCharTask* me = world.Spawn(0);
    // Runs after Spawn, so that the init block and the first type cannot overwrite the values set
    // here.
    if (c.setUp) c.setUp(*me);
    world.MovePass();
    c.check(*me);
    // One pass runs one of these instructions; the AddCounter behind it waits for the next frame.
    EXPECT_EQ(me->state.pc, RUN + 1);
  }
}

TEST(AppearanceOpcodes, SetTypeEndsTheFrameOnlyForAnotherType) {
  CharWorld world(Looks("  SetType @t2"));
  CCharTask* me = world.Spawn(0);
  world.Frame();
  EXPECT_EQ(me->state.typeIndex, TYPE_T2);
  // The new type's script is entered at its first instruction but does not run it until the next
  // frame, which brings the counter to 1.
  EXPECT_EQ(me->state.pc, OTHER);
  world.Frame();
  EXPECT_EQ(me->state.counter, 1);

  CharWorld same(Looks("  SetType @t"));
  CCharTask* c = same.Spawn(0);
  same.Frame();
  // Naming the type it already has does not restart the script: pc goes on instead of returning to
  // RUN, or the character would repeat SetType for ever.
  EXPECT_EQ(c->state.pc, RUN + 1);
  same.Frame();
  EXPECT_EQ(c->state.counter, 100);
}

TEST(AppearanceOpcodes, RandomTypeDrawsUntilACandidateIsPresent) {
  // From seed 1: 41 % 8 = 1 (absent), 18467 % 8 = 3 (t2).
  CharWorld world(Looks("  RandomType -1 -1 -1 @t2 -1 -1 -1 -1"));
  CCharTask* me = world.Spawn(0);
  SeedRandom(1);
  world.MovePass();
  EXPECT_EQ(me->state.typeIndex, TYPE_T2);
  EXPECT_EQ(me->state.pc, OTHER);
  // 6334 is the third draw, which shows that exactly two were used.
  EXPECT_EQ(Random(), 6334);

  // All negative: no draw, and the instruction waits.
  CharWorld none(Looks("  RandomType -1 -2 -3 -4 -5 -6 -7 -8"));
  CCharTask* idle = none.Spawn(0);
  SeedRandom(1);
  none.Frame();
  EXPECT_EQ(idle->state.pc, RUN);
  EXPECT_EQ(idle->state.typeIndex, 0);
  EXPECT_EQ(Random(), 41);

  // -2 counts as present (drawn first here); as a type index it lies outside the table.
  CharWorld bad(Looks("  RandomType -1 -2 -1 @t2 -1 -1 -1 -1"));
  bad.Spawn(0);
  SeedRandom(1);
  // 41 % 8 = 1 picks the second operand. @t2 has to be in the list, because eight negative
  // operands would make the instruction wait without a draw and never reach the bad index.
  EXPECT_THROW(bad.MovePass(), GameDataFailure);
}

TEST(AppearanceOpcodes, ChildrenAndSignals) {
  // Without a parent, attaching registers nothing and goes on.
  {
    CharWorld world(Looks("  AttachToParent"));
    CCharTask* me = world.Spawn(0);
    world.MovePass();
    EXPECT_EQ(me->state.pc, RUN + 1);
  }
  struct Case {
    std::string script;
    std::function<void(CharWorld&, CCharTask& me, CCharTask& kid, CCharTask& kid2)> check;
  } cases[] = {
      {"  SignalChildrenById 1 7",
       [](CharWorld&, CCharTask&, CCharTask& kid, CCharTask& kid2) {
         // The signal 7 is looked up among the child's own types: k2 carries label 7, so the child
         // switches to it. The other child has id 2 and stays as it was.
         EXPECT_EQ(kid.state.typeIndex, TYPE_K2);
         EXPECT_EQ(kid2.state.typeIndex, TYPE_K);
       }},
      {"  KillChildrenById 2",
       [](CharWorld&, CCharTask& me, CCharTask& kid, CCharTask& kid2) {
         EXPECT_EQ(kid.dead, 0);
         EXPECT_EQ(kid2.dead, 1);
         EXPECT_EQ(me.ChildCount(), 1u);
       }},
      {"  SignalAllById 2 7",
       [](CharWorld& world, CCharTask& me, CCharTask& kid, CCharTask& kid2) {
         EXPECT_EQ(kid.state.typeIndex, TYPE_K);
         EXPECT_EQ(kid2.state.typeIndex, TYPE_K2);
         EXPECT_EQ(WithId(world, 2).back()->state.typeIndex, TYPE_K2);  // not a child, same id
         EXPECT_EQ(me.state.typeIndex, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    CharWorld world(Looks(c.script));
    CCharTask* me = world.Spawn(0);
    // After the id come position, direction, layer (-1 keeps the definition's own), speed and
    // parent.
    CCharTask* kid = world.Spawn(1, 0, 0, 0, -1, 0.0f, me);
    CCharTask* kid2 = world.Spawn(2, 0, 0, 0, -1, 0.0f, me);
    // Has no parent and is spawned last, so WithId finds it at back(); its attach block registers
    // nothing.
    world.Spawn(2);
    ASSERT_EQ(me->ChildCount(), 2u);  // both attached themselves
    world.MovePass();
    c.check(world, *me, *kid, *kid2);
    EXPECT_EQ(me->state.pc, RUN + 1);
  }
}

TEST(SpawnOpcodes, OperandsReachTheFactory) {
  struct Expect {
    // x and y are the place before the first step. rotZ is kept apart from direction because it is
    // not wrapped: the fan around 41 starts at 41 - 100 = -59, which is direction 4037 but
    // rotation -59.
    float x, y, rotZ, speed;
    int16_t direction;
    // Follows from the layer operand: 2 gives the enemy shot layer, 3 player shots, 4 the screen
    // layer, and -1 the layer of the definition's kind, here the enemies.
    int32_t priority;
    bool parented;
  };
  struct Case {
    std::string script;
    std::vector<Expect> spawned;  // characters of id 1, in list order
  } cases[] = {
      {"  Spawn @kid 100.0 50.0 -1 90.0 2 0.0", {{100, 50, 90, 0, 4095, PRI_ENEMY_SHOT, false}}},
      {"  Spawn @kid 100.0 50.0 5000 0.0 -1 -1.0", {{100, 50, 0, 2.5f, 904, PRI_ENEMY, false}}},
      // From own position (10, 20) with shot angle 300; -3 aims at the (missing) player.
      {"  SpawnHere @kid 5.0 6.0 -1 7.0 -1 0.0", {{15, 26, 7, 0, 300, PRI_ENEMY, false}}},
      {"  SpawnHere @kid 5.0 6.0 -3 0.0 -1 0.0", {{15, 26, 0, 0, 2048, PRI_ENEMY, false}}},
      {"  SpawnChild @kid 5.0 6.0 10 0.0 -1 0.0", {{15, 26, 0, 0, 10, PRI_ENEMY, true}}},
      {"  SpawnChildAimed @kid 5.0 6.0 -1 0.0 -1 0.0", {{15, 26, 0, 0, 300, PRI_ENEMY, true}}},
      {"  SpawnChildAimed @kid 5.0 6.0 -2 0.0 -1 0.0", {{15, 26, 0, 0, 2048, PRI_ENEMY, true}}},
      {"  SpawnChildAimed @kid 5.0 6.0 -9 0.0 -1 0.0", {{15, 26, 0, 0, 2048, PRI_ENEMY, true}}},
      {"  SpawnChildAimed @kid 5.0 6.0 700 0.0 4 0.0", {{15, 26, 0, 0, 700, PRI_SCREEN, true}}},
      {"  SpawnFan @kid 1.0 2.0 1000 3 0.0 3 0x10064",
       {{11, 22, 900, 0, 900, PRI_PLAYER_SHOT, false},
        {11, 22, 1000, 0, 1000, PRI_PLAYER_SHOT, false},
        {11, 22, 1100, 0, 1100, PRI_PLAYER_SHOT, false}}},
      // Code -4: one draw for the whole fan (41 from seed 1).
      {"  SpawnFan @kid 0.0 0.0 -4 -1 0.0 3 100",
       {{10, 20, -59, 0, 4037, PRI_ENEMY, false},
        {10, 20, 41, 0, 41, PRI_ENEMY, false},
        {10, 20, 141, 0, 141, PRI_ENEMY, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    CharWorld world(Looks(c.script));
    CCharTask* me = world.Spawn(0, 10, 20);
    // The value that the aim code -1 stands for in the SpawnHere and SpawnChildAimed cases; plain
    // Spawn has no such code and wraps -1 to 4095.
    me->state.shotAngle = 300;
    SeedRandom(1);
    world.MovePass();
    EXPECT_EQ(me->state.pc, RUN + 1);
    std::vector<CCharTask*> made = WithId(world, 1);
    ASSERT_EQ(made.size(), c.spawned.size());
    for (size_t i = 0; i < made.size(); ++i) {
      const Expect& e = c.spawned[i];
      // Listed behind the spawner, the new character has made its first step in the same pass.
      EXPECT_EQ(made[i]->state.sprite.x, e.x + COS_TABLE[e.direction] * e.speed);
      EXPECT_EQ(made[i]->state.sprite.y, e.y + NEG_SIN_TABLE[e.direction] * e.speed);
      EXPECT_EQ(made[i]->state.sprite.rotZ, e.rotZ);
      EXPECT_EQ(made[i]->state.speed, e.speed);
      EXPECT_EQ(made[i]->state.direction, e.direction);
      EXPECT_EQ(made[i]->priority, e.priority);
      EXPECT_EQ(made[i]->parent == me, e.parented);
      EXPECT_EQ(me->ChildCount(), e.parented ? 1u : 0u);  // the child attached itself
    }
  }
}

TEST(SpawnOpcodes, EffectsAreMadeWithoutTheParentLink) {
  CharWorld world(Looks("  SpawnChild @fx 5.0 6.0 0 0.0 -1 0.0"));
  CCharTask* me = world.Spawn(0, 10, 20);
  world.MovePass();
  std::vector<CCharTask*> made = WithId(world, 3);
  ASSERT_EQ(made.size(), 1u);
  // SpawnChild passes on a parent for the kid definition but none for this effect kind.
  EXPECT_FALSE(made[0]->parent.IsSet());
  EXPECT_EQ(made[0]->priority, PRI_EFFECT);
  EXPECT_EQ(me->state.pc, RUN + 1);
}

}  // namespace
