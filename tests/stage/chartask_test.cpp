// The script-driven character: death timing and settlement, hits, bounds, types, children, geometry.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "core/Priorities.h"
#include "hud/CBossHpBar.h"
#include "hud/CFloatingPointTask.h"
#include "hud/CFloatingRateTask.h"
#include "tests/stage/CharWorld.h"

namespace {

using q7test::CharWorld;

// 0: an enemy worth 500 whose death spawns 1; 1: a plain effect; 2: a labelled multi-type character;
// 3: a boss that starts with the boss bar. Every type is hidden (nothing is drawn).
const char* const WORLD = R"(
def enemy hp=3 score=500 kind=0 init=@halt initial=@vanish death=1
def spark kind=11 init=@halt initial=@plain
def shape hp=1 init=@halt first=@plain count=3 initial=@plain
def boss hp=1000 init=@halt initial=@bossType
type vanish coll=2 script=@halt flags=0x01
type plain script=@halt flags=0x01 frames=2 sprites=1,2
type labelled script=@counting label=7 flags=0x01 frames=2 sprites=1,3 size=8,9 alpha=77 blend=2 coll=1 hit=1,2,3,4 off=5,6
type labelledToo script=@halt label=7 flags=0x01
type bossType script=@halt flags=0x11
halt:
  Halt
counting:
  AddCounter 1
  Jump @counting
)";

TEST(CharTask, DeathIsSettledInTheSecondPassAndTheTaskDeletedTwoDrawPassesLater) {
  CharWorld world(WORLD);
  CCharTask* enemy = world.Spawn(0, 100, 100);
  CCharTask* shot = world.Spawn(1, 100, 100);
  // Taken while the enemy exists; after the deletion it is the reference that is asked, never the
  // enemy's own members.
  TaskRef ref(enemy);
  world.Frame();
  // Frame N: a registered hit on a Vanish type kills in the move pass.
  enemy->state.hitFlag = 1;
  enemy->state.hitPartner = TaskRef(shot);
  world.MovePass();
  EXPECT_EQ(enemy->dead, 1);
  // The kill alone pays nothing; the score comes with the second pass, once all characters have
  // moved.
  EXPECT_EQ(world.status.score, 0);
  world.SecondPass();
  EXPECT_EQ(world.status.score, 500);
  // One of the two is the shot, which is itself of kind 11.
  EXPECT_EQ(world.CountAt(PRI_EFFECT), 2u);  // the death spawn
  world.DrawPass();
  // The draw pass that follows the death begins a countdown: 1 after this frame, 0 after the next,
  // deletion in the one after that. Other tasks have this time to notice the dead flag.
  EXPECT_EQ(enemy->DeathDelay(), 1);
  // Frame N + 1: still listed, dead; no second settlement.
  world.Frame();
  ASSERT_TRUE(world.Listed(enemy));
  EXPECT_EQ(enemy->DeathDelay(), 0);
  EXPECT_EQ(world.status.score, 500);
  // Frame N + 2: deleted in the draw pass.
  world.MovePass();
  world.SecondPass();
  EXPECT_TRUE(world.Listed(enemy));
  world.DrawPass();
  EXPECT_FALSE(world.Listed(enemy));
  EXPECT_TRUE(ref.IsDeleted());
}

TEST(CharTask, LateDeathIsNeverSettled) {
  CharWorld world(WORLD);
  CCharTask* enemy = world.Spawn(0, 100, 100);
  world.MovePass();
  world.SecondPass();
  // A death set between the second pass and the draw pass misses its settlement, and the next
  // frame does not make up for it: no score and no death spawn.
  enemy->dead = 1;  // after its second pass
  world.DrawPass();
  world.Frame();
  EXPECT_EQ(world.status.score, 0);
  EXPECT_EQ(world.CountAt(PRI_EFFECT), 0u);
}

TEST(CharTask, ComboArithmetic) {
  struct Case {
    // The multiplier is the timer / 12 + 1, so 179 gives 14 + 1 = 15 and -12 gives 0. From the
    // seventh kill on, the count after the kill minus 6 is added as a further multiple of the
    // value: count 7 before the kill becomes 8 and adds 2 x 500.
    int32_t comboTimer, comboCount, scoreValue;
    int64_t score;  // added
    size_t popups;  // floating rate + floating score
  } cases[] = {
      {0, 0, 100, 100, 0},                  // multiplier 1
      {179, 0, 100, 1500, 0},               // multiplier 15
      {12, 0, 100, 200, 0},                 // multiplier 2
      {0, 6, 100, 200, 0},                  // count 7 after the kill: bonus 1 x value
      {24, 7, 500, 3 * 500 + 2 * 500, 2},   // big kill with a multiplier: both texts
      {0, 0, 500, 500, 0},                  // big kill without a multiplier
      {179, 0, 400, 6000, 0},               // not above 400
      {-12, 0, 100, 0, 0},                  // multiplier 0
      {12, 0, 0x7fffffff, 0xfffffffeLL, 2}, // the 32-bit sum is added as unsigned
  };
  for (const Case& c : cases) {
    CharWorld world(WORLD);
    CCharTask* enemy = world.Spawn(0, 100, 100);
    enemy->state.scoreValue = c.scoreValue;
    world.status.comboTimer = c.comboTimer;
    world.status.comboCount = c.comboCount;
    // A start other than 0 shows that the kill adds to the score and does not overwrite it.
    world.status.score = 1000;
    enemy->dead = 1;
    world.SecondPass();
    EXPECT_EQ(world.status.score - 1000, c.score) << c.comboTimer << "/" << c.comboCount << "/" << c.scoreValue;
    EXPECT_EQ(world.status.comboCount, c.comboCount + 1);
    // Whatever the timer was, also when negative, the kill sets it back to 180.
    EXPECT_EQ(world.status.comboTimer, 180);
    EXPECT_EQ(world.CountAt(PRI_SCORE_POPUP), c.popups);
  }
}

TEST(CharTask, BigComboKillShowsRateAndPoints) {
  CharWorld world(WORLD);
  CCharTask* enemy = world.Spawn(0, 100, 200);
  // 24 / 12 + 1 is a multiplier of 3; with the value of 500, which is above 400, both texts
  // appear.
  world.status.comboTimer = 24;
  enemy->dead = 1;
  world.SecondPass();
  auto it = world.controller.tasks.begin();
  while ((*it)->priority != PRI_SCORE_POPUP) ++it;
  auto* rate = dynamic_cast<CFloatingRateTask*>(*it);
  // The rate text is added first, so the points stand directly behind it at the same priority.
  auto* points = dynamic_cast<CFloatingPointTask*>(*std::next(it));
  ASSERT_TRUE(rate && points);
  EXPECT_EQ(rate->params.x, 100.0f);
  // Both texts are placed from the enemy at 100,200: the rate 16 above it, the points 56 to the
  // left and 4 below.
  EXPECT_EQ(rate->params.y, 184.0f);
  EXPECT_EQ(rate->params.value, 3);
  EXPECT_EQ(rate->params.alpha, 255u);
  EXPECT_EQ(rate->params.blendMode, 1);
  EXPECT_EQ(points->params.x, 44.0f);
  EXPECT_EQ(points->params.y, 204.0f);
  EXPECT_EQ(points->params.value, 1500);
}

TEST(CharTask, NoScoreOffScreenOrUnderADeadParent) {
  CharWorld world(WORLD);
  // 960 is the last x that still counts as inside, so 961 is just out.
  CCharTask* outside = world.Spawn(0, 961, 100);
  outside->dead = 1;
  CCharTask* parent = world.Spawn(2, 100, 100);
  CCharTask* child = world.Spawn(0, 10, 10, 0, -1, 0, parent);
  parent->AddChild(child);
  // Only the parent is marked; the child is still alive when the pass begins and gets its dead
  // flag from the pass itself.
  parent->dead = 1;
  world.SecondPass();
  EXPECT_EQ(child->dead, 1);
  EXPECT_EQ(world.status.score, 0);
  // Neither the enemy off screen nor the orphaned child makes its death spawn, so the whole
  // settlement is skipped and not only the score.
  EXPECT_EQ(world.CountAt(PRI_EFFECT), 0u);

  // A living parent loses the dead child from its list; the kill counts.
  CharWorld other(WORLD);
  CCharTask* owner = other.Spawn(2, 100, 100);
  CCharTask* kid = other.Spawn(0, 10, 10, 0, -1, 0, owner);
  owner->AddChild(kid);
  kid->dead = 1;
  other.SecondPass();
  EXPECT_EQ(owner->ChildCount(), 0u);
  EXPECT_EQ(other.status.score, 500);
}

TEST(CharTask, ChildOfADeadParentDiesInItsMoveStep) {
  CharWorld world(WORLD);
  CCharTask* parent = world.Spawn(2, 100, 100);
  CCharTask* child = world.Spawn(2, 10, 10, 0, -1, 0, parent);
  world.Frame();
  EXPECT_EQ(child->state.sprite.x, 110.0f);
  parent->dead = 1;
  const float x = child->state.sprite.x;
  // The move pass alone is enough: the child reads the parent's dead flag in its own step. The
  // parent must still be in memory then, which the delayed deletion provides.
  world.MovePass();
  EXPECT_EQ(child->dead, 1);
  EXPECT_EQ(child->state.sprite.x, x);
}

TEST(CharTask, HitsByCollisionType) {
  struct Case {
    uint16_t collisionType;
    // The partner's hp is the damage: 5 - 2 = 3. A hit that is survived adds 10 to the score and
    // 20 to the gauge, and 65530 + 20 is held at 65535.
    int32_t hp, partnerHp, gauge;
    uint8_t fullGauge;
    bool died;
    int32_t hpAfter;
    int64_t score;
    int32_t gaugeAfter;
  } cases[] = {
      {1, 5, 2, 0, 0, false, 3, 10, 20},
      {1, 5, 5, 0, 0, true, 0, 0, 0},         // exactly 0 kills
      {1, 5, 0, 65530, 0, false, 5, 10, 65535},  // a partner with 0 hp still scores; gauge capped
      {1, 5, 1, 100, 1, false, 4, 10, 100},   // full-gauge mode: no gauge
      {2, 5, 1, 0, 0, true, 0, 0, 0},         // Vanish
      {3, 5, 1, 0, 0, false, 5, 0, 0},        // Solid: nothing
      {0, 5, 1, 0, 0, false, 5, 0, 0},
  };
  for (const Case& c : cases) {
    CharWorld world(WORLD);
    CCharTask* target = world.Spawn(2, 100, 100);
    CCharTask* partner = world.Spawn(2, 100, 100);
    target->state.collisionType = c.collisionType;
    target->state.hp = c.hp;
    partner->state.hp = c.partnerHp;
    world.status.gemGauge = c.gauge;
    world.status.fullGaugeMode = c.fullGauge;
    target->state.hitFlag = 1;
    target->state.hitPartner = TaskRef(partner);
    // A fatal hit returns true and sets the dead flag but adds no score of its own; that is left
    // to the settlement.
    EXPECT_EQ(target->OnHit(&world.args), c.died) << c.collisionType << "/" << c.partnerHp;
    EXPECT_EQ(target->dead, c.died ? 1 : 0);
    EXPECT_EQ(target->state.hp, c.hpAfter);
    EXPECT_EQ(world.status.score, c.score);
    EXPECT_EQ(world.status.gemGauge, c.gaugeAfter);
    EXPECT_EQ(target->state.hitFlag, 1);  // the collision pass clears it
  }
}

TEST(CharTask, OffScreenBounds) {
  struct Case {
    // The limits are themselves inside: x from -320 to 960 and y from -240 to 720. The rows stand
    // on each limit and just beyond it.
    float x, y;
    uint8_t flags;
    bool dies;
  } cases[] = {
      {960.0f, 0, 0x01, false},  {960.0001f, 0, 0x01, true}, {-320.0f, 0, 0x01, false},
      {-320.001f, 0, 0x01, true}, {0, 720.0f, 0x01, false},   {0, 720.001f, 0x01, true},
      {0, -240.0f, 0x01, false}, {0, -240.01f, 0x01, true},   {2000, 0, 0x09, false},
  };
  for (const Case& c : cases) {
    CharWorld world("def c init=@h initial=@t\ntype t script=@h flags=" + std::to_string(c.flags) + "\nh:\n  Halt\n");
    CCharTask* task = world.Spawn(0, c.x, c.y);
    world.MovePass();
    EXPECT_EQ(task->dead == 1, c.dies) << c.x << "," << c.y;
    // Flag 0x08 is answered within HasLeftScreen: at x 2000 with flags 0x09 it returns false, so
    // callers need no test of their own.
    EXPECT_EQ(task->HasLeftScreen(), c.dies);
  }
}

TEST(CharTask, Geometry) {
  CharWorld world(WORLD);
  CCharTask* a = world.Spawn(2, 100, 100);
  CCharTask* right = world.Spawn(2, 103, 104);
  CCharTask* below = world.Spawn(2, 100, 200);
  EXPECT_EQ(a->DistanceTo(right), std::sqrt(18.0f));
  EXPECT_NEAR(a->DistanceTo(right), 4.2426f, 1e-4f);
  EXPECT_EQ(a->DistanceTo(below), 0.0f);
  EXPECT_EQ(a->DistanceTo(a), 0.0f);
  EXPECT_EQ(a->DistanceTo(nullptr), 0.0f);
  // The same spot and a null target both give 0, which is also the angle for straight right; a
  // caller cannot tell them apart.
  EXPECT_EQ(a->AngleTo(a), 0);
  EXPECT_EQ(a->AngleTo(nullptr), 0);
  EXPECT_EQ(a->AngleTo(below), 3072);
  // Angles grow from right (0) over up (1024) and left (2048) to down (3072), while y grows
  // downwards on screen.
  EXPECT_EQ(a->AngleToPoint(200, 100), 0);
  EXPECT_EQ(a->AngleToPoint(0, 100), 2048);
  EXPECT_EQ(a->AngleToPoint(100, 0), 1024);
}

TEST(CharTask, SetTypeAndLabels) {
  CharWorld world(WORLD);
  CCharTask* c = world.Spawn(2, 0, 0);
  // Values a running script could have left behind, so the zeros checked below must come from the
  // type change.
  c->state.animFrame = 1;
  c->state.animTick = 3;
  c->state.loopDepth = 2;
  c->state.budget = 5;
  c->SetTypeByLabel(&world.args, 7);  // the first of the two types labelled 7
  EXPECT_EQ(c->state.typeIndex, 2);
  // The shared Halt is instruction 0, so the script at "counting" starts at 1.
  EXPECT_EQ(c->state.pc, 1);
  EXPECT_EQ(c->state.animFrame, 0);  // same frame count, other sprites: animation restarts
  EXPECT_EQ(c->state.animTick, 0);
  EXPECT_EQ(c->state.loopDepth, 0);
  EXPECT_EQ(c->state.budget, 0);
  EXPECT_EQ(c->state.sprite.width, 8.0f);
  EXPECT_EQ(c->state.sprite.height, 9.0f);
  EXPECT_EQ(c->state.sprite.alpha, 77);
  EXPECT_EQ(c->state.sprite.blendMode, 2);
  EXPECT_EQ(c->state.collisionType, 1);
  EXPECT_EQ(c->state.hitBox[3], 4);
  EXPECT_EQ(c->state.sprite.offsetX, 5.0f);
  EXPECT_EQ(c->state.sprite.offsetY, 6.0f);
  // The same type again does not restart its script.
  world.Frame();
  world.Frame();
  // Two frames run AddCounter and Jump, which makes one count for every two frames.
  EXPECT_EQ(c->state.counter, 1);
  c->SetType(&world.args, 2);
  world.Frame();
  EXPECT_EQ(c->state.counter, 2);
  // A label outside the character's types changes nothing.
  c->SetTypeByLabel(&world.args, 99);
  EXPECT_EQ(c->state.typeIndex, 2);
  // The types have the indices 0 to 4, so 5 is the first that does not exist.
  EXPECT_THROW(c->SetType(&world.args, 5), q7test::GameDataFailure);
}

TEST(CharTask, SignalsReachTheRightCharacters) {
  CharWorld world(WORLD);
  CCharTask* parent = world.Spawn(2, 0, 0);
  CCharTask* a = world.Spawn(2, 0, 0);
  CCharTask* b = world.Spawn(0, 0, 0);
  parent->AddChild(a);
  parent->AddChild(b);
  // A task that is not a character in the searched layers is passed over.
  world.controller.AddTask(PRI_ENEMY, new CTaskControlBase);
  CCharTask* far = world.Spawn(2, 0, 0, 0, 11);  // at PRI_EFFECT, outside PRI_SCREEN..PRI_ITEM
  // Id 0 is that of b alone, so a keeps its type 1 even though it has the label 7 among its types.
  parent->SignalChildrenById(&world.args, 7, 0);
  EXPECT_EQ(a->state.typeIndex, 1);
  parent->SignalChildren(&world.args, 7);
  EXPECT_EQ(a->state.typeIndex, 2);
  parent->SignalAllById(&world.args, 7, 2);
  // The search goes through the layers and not the child list, so the sender itself is reached
  // when its id matches.
  EXPECT_EQ(parent->state.typeIndex, 2);
  EXPECT_EQ(far->state.typeIndex, 1);
  parent->KillChildrenById(0);
  EXPECT_EQ(b->dead, 1);
  EXPECT_EQ(a->dead, 0);
  // The killed child also leaves the list, which keeps only a.
  EXPECT_EQ(parent->ChildCount(), 1u);
}

TEST(CharTask, BossTypeMakesTheBossBar) {
  CharWorld world(WORLD);
  CCharTask* boss = world.Spawn(3, 0, 0);
  // Flag 0x10 of the initial type makes the bar during the spawn, before any frame has run.
  ASSERT_EQ(world.CountAt(PRI_HUD), 1u);
  auto* bar = dynamic_cast<CBossHpBar*>(world.controller.tasks.back());
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->parent == boss);
  // The link goes one way: the bar knows the boss, but signals and kills sent to the children do
  // not reach the bar.
  EXPECT_EQ(boss->ChildCount(), 0u);
  TaskRef barRef(bar);
  boss->dead = 1;
  // One frame is enough for the bar to see its dead parent and mark itself dead too.
  world.Frame();
  EXPECT_EQ(barRef.Dead(), 1);
}

TEST(CharTask, FrozenCharactersSkipTheirMove) {
  CharWorld world("def c init=@h initial=@t\ndef d init=@h initial=@u\n"
                  "type t script=@r flags=0x01\ntype u script=@r flags=0x21\nh:\n  Halt\nr:\n  AddCounter 1\n  Jump @r\n");
  CCharTask* frozen = world.Spawn(0, 0, 0, 0, -1, 1.0f);
  CCharTask* free = world.Spawn(1, 0, 0, 0, -1, 1.0f);
  world.status.freeze = 1;
  world.Frame();
  world.Frame();
  EXPECT_EQ(frozen->state.age, 0);
  // Neither age, script nor position moves while frozen, although the character was given a speed
  // of 1.
  EXPECT_EQ(frozen->state.counter, 0);
  EXPECT_EQ(frozen->state.localX, 0.0f);
  // Flag 0x20 in its type exempts this one: two frames of age, and one count because the second
  // frame went to the Jump.
  EXPECT_EQ(free->state.age, 2);
  EXPECT_EQ(free->state.counter, 1);
}

TEST(CharTask, AnimationFramePastTheSpriteTableIsTheGameDataError) {
  CharWorld world("def c init=@h initial=@t\ntype t script=@h anim=1 frames=40 flags=0\nh:\n  Halt\n");
  CCharTask* c = world.Spawn(0);
  // The move pass steps the frame from 31 to 32 without complaint, since 32 is below the type's 40
  // frames. The limit of the sprite table is checked only when drawing, so the type must not be
  // hidden.
  c->state.animFrame = 31;
  world.MovePass();
  EXPECT_EQ(c->state.animFrame, 32);
  EXPECT_THROW(c->Draw(&world.args), q7test::GameDataFailure);
}

TEST(CharTask, MotionIsBitExactOverAThousandFrames) {
  // A parent drifting at direction 100 and a child drifting relative to it: positions pinned as float bits.
  CharWorld world("def c init=@h initial=@t\ntype t script=@h flags=0x09\nh:\n  Halt\n");
  CCharTask* parent = world.Spawn(0, 10.5f, 20.25f, 100, -1, 1.37f);
  CCharTask* child = world.Spawn(0, 3.0f, -7.0f, 4000, -1, 0.3f, parent);
  // Each frame adds a rounded float, so even a changed order of the additions can shift the result
  // after 1000 steps. The parent ends beyond x 960 and lives on only because of flag 0x08.
  for (int i = 0; i < 1000; ++i) world.Frame();
  // Comparing the bits leaves no room for tolerance or for a rounded decimal in the test.
  EXPECT_EQ(std::bit_cast<uint32_t>(parent->state.localX), 1152027986u);  // 1364.41626
  EXPECT_EQ(std::bit_cast<uint32_t>(parent->state.localY), 3275696377u);  // -191.160049
  EXPECT_EQ(std::bit_cast<uint32_t>(child->state.sprite.x), 1154483562u);  // 1664.16919
  EXPECT_EQ(std::bit_cast<uint32_t>(child->state.sprite.y), 3273300129u);  // -154.596207
}

}  // namespace
