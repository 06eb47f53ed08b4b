// Gems and the gem generator: levels by the player's distance, the grid, spawn timing, pickup and
// the gauge arithmetic; mana pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

#include "core/Ckeyinput.h"
#include "core/Priorities.h"
#include "stage/chars/CHitCheckTask.h"
#include "stage/chars/CPlayerRevivalTask.h"
#include "stage/chars/CGemGenarateSysTask.h"
#include "stage/chars/CGemTask.h"
#include "stage/chars/CManaPieceTask.h"
#include "tests/stage/CharWorld.h"

namespace {

using q7test::CharWorld;

// Gems 81 to 87 (86 unused) tell their level by their score value: level n is worth 10 x (n + 1).
const char* const GEMS = R"(
def 0 plain init=@halt initial=@hidden
def 1 enemy hp=1 score=100 init=@halt initial=@enemyType
def 2 enemyShot kind=2 init=@halt initial=@shotType
def 3 narrowEnemy hp=1 init=@halt initial=@narrowType
def 4 spark kind=11 init=@halt initial=@hidden
def 5 mana kind=10 init=@halt initial=@itemType death=4
def 81 gem4 hp=1 score=50 speed=1.5 kind=7 layer=4 tex=6 init=@halt initial=@itemType death=4
def 82 gem3 score=40 kind=7 init=@halt initial=@itemType death=4
def 83 gem2 score=30 kind=7 init=@halt initial=@itemType death=4
def 84 gem1 score=20 kind=7 init=@halt initial=@itemType death=4
def 85 gem0 score=10 kind=7 init=@halt initial=@itemType death=4
def 87 gem5 score=60 kind=7 init=@halt initial=@itemType death=4
type hidden script=@halt flags=0x01
type enemyType coll=1 hit=-32,-32,32,32 script=@halt flags=0x01
type shotType coll=1 hit=-4,-4,4,4 script=@halt flags=0x01
type narrowType coll=1 hit=-8,-40,8,40 script=@halt flags=0x01
type itemType coll=2 hit=-8,-8,8,8 script=@halt flags=0x01 off=3,4 size=16,16 alpha=200 blend=2
halt:
  Halt
)";

// Sets up a world with a generator already in its task list, so a test can kill characters and
// read back the gems. The generator pointer is kept as well, so that tests can push records or
// call the generator directly. A test may pass its own definitions in place of GEMS.
class GemWorld {
 public:
  explicit GemWorld(const char* text = GEMS) : world(text) {
    generator = new CGemGenarateSysTask(GemGenerateParams{}, &world.args);
    world.controller.AddTask(PRI_HUD, generator);
  }

  // The move pass, then kills the given characters as if in it, then the second and draw passes.
  void FrameKilling(std::initializer_list<CCharTask*> victims, bool withHit) {
    // The victims are marked dead only after the move pass, so the second pass meets deaths that
    // are new in this frame. That pass is where the generator records them; the gems themselves
    // appear in the next move pass, which the caller runs.
    world.MovePass();
    for (CCharTask* victim : victims) {
      victim->dead = 1;
      // Decides whether an enemy's death counts: with no hit it looks like an end by its own
      // script and leaves nothing. Enemy shots leave a gem without it.
      victim->state.hitFlag = withHit;
    }
    world.SecondPass();
    world.DrawPass();
  }

  // (x, y, score value) of each gem in the item layer, in list order.
  std::vector<std::tuple<float, float, int32_t>> Gems() {
    std::vector<std::tuple<float, float, int32_t>> gems;
    // The list holds tasks of every sort, so the cast picks out the gems, and dead ones still in
    // the list are skipped.
    for (CTaskControlBase* task : world.controller.tasks)
      if (auto* gem = dynamic_cast<CGemTask*>(task); gem && !gem->dead)
        gems.emplace_back(gem->state.sprite.x, gem->state.sprite.y, gem->state.scoreValue);
    return gems;
  }

  CharWorld world;
  CGemGenarateSysTask* generator = nullptr;
};

TEST(GemGenerator, PointInExpandedBoxIncludesItsEdges) {
  const int32_t box[4] = {-32, -16, 32, 16};
  struct Case {
    float x, y;
    int32_t margin;
    bool inside;
  };
  // The box sits at (100, 200). With margin 96 it spans x from 100 - 32 - 96 = -28 to 228 and y
  // from 200 - 16 - 96 = 88 to 312, edges included, hence the pairs a hundredth apart. A negative
  // margin shrinks the box: -2 leaves x from 70 to 130, so 129 is inside and 131 is not.
  const Case cases[] = {
      {100.0f, 200.0f, 0, true},     {-28.0f, 200.0f, 96, true},   {-28.01f, 200.0f, 96, false},
      {228.0f, 200.0f, 96, true},    {228.01f, 200.0f, 96, false}, {100.0f, 88.0f, 96, true},
      {100.0f, 87.99f, 96, false},   {100.0f, 312.0f, 96, true},   {100.0f, 312.01f, 96, false},
      {131.0f, 200.0f, -2, false},   {129.0f, 200.0f, -2, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointInExpandedBox(c.x, c.y, 100.0f, 200.0f, box, c.margin), c.inside) << c.x << " " << c.y << " " << c.margin;
}

TEST(GemGenerator, GridOfTruncatedPositionsRowByRow) {
  struct Case {
    float x, y;
    int32_t box[4];
    std::vector<std::pair<float, float>> points;
  };
  // The centre is cut toward zero before the box is added: 100.7 becomes 100, -10.7 becomes -10
  // and -0.5 becomes 0. Points then start at the box's top left corner and step by 32 while they
  // stay short of the far edge. A box 16 wide and 80 high gives one column and the rows 160, 192
  // and 224; even a 1 x 1 box gives one point, while an empty or inverted box gives none.
  const Case cases[] = {
      {100.7f, 200.2f, {-32, -32, 32, 32}, {{68, 168}, {100, 168}, {68, 200}, {100, 200}}},
      {100.0f, 200.0f, {-8, -40, 8, 40}, {{92, 160}, {92, 192}, {92, 224}}},
      {-10.7f, -0.5f, {0, 0, 1, 1}, {{-10, 0}}},
      {100.0f, 200.0f, {0, 0, 0, 0}, {}},
      {100.0f, 200.0f, {8, 8, -8, -8}, {}},
  };
  for (const Case& c : cases) {
    // A new generator for each case, since AddGemGrid appends to records and earlier points would
    // otherwise remain.
    CharWorld world(GEMS);
    CGemGenarateSysTask generator(GemGenerateParams{}, &world.args);
    generator.AddGemGrid(c.x, c.y, c.box, 3);
    std::vector<std::pair<float, float>> points;
    for (const GemRecord& r : generator.records) {
      points.emplace_back(r.x, r.y);
      EXPECT_EQ(r.level, 3);
    }
    EXPECT_EQ(points, c.points) << c.x << " " << c.y;
  }
}

TEST(GemGenerator, GridPastItsCapIsTheGameDataError) {
  CharWorld world(GEMS);
  CGemGenarateSysTask generator(GemGenerateParams{}, &world.args);
  const int32_t largest[4] = {0, 0, 64 * 32, 64 * 32};  // 64 x 64 cells: the cap
  generator.AddGemGrid(0.0f, 0.0f, largest, 0);
  EXPECT_EQ(generator.records.size(), 4096u);
  // One unit more in width, 2049, already needs a 65th column. The second box has a width that
  // does not fit in 32 bits, so the size must be worked out in a wider type or the check could
  // wrap round and let it pass.
  for (const auto& box : {std::array<int32_t, 4>{0, 0, 64 * 32 + 1, 64 * 32},
                          std::array<int32_t, 4>{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}) {
    generator.records.clear();
    try {
      generator.AddGemGrid(0.0f, 0.0f, box.data(), 0);
      ADD_FAILURE() << "no game-data error for " << box[2];
    } catch (const q7test::GameDataFailure& failure) {
      EXPECT_EQ(failure.table, "GemGrid");
    }
    // The size is checked before the first record is added, so a refused grid leaves no partial
    // rows behind.
    EXPECT_TRUE(generator.records.empty());
  }
}

TEST(GemGenerator, LevelByThePlayersDistanceAndMode) {
  struct Case {
    const char* name;
    uint8_t fullGauge;
    int32_t familiar;
    float playerX;
    int32_t score;  // the gems' level: 10 x (level + 1)
    int32_t energyGain;
  };
  // The enemy's box spans x from 68.7 to 132.7, so a player at 240 is 107.3 from its edge. That is
  // level 3 (score 40) normally and level 4 (score 50) in full-gauge mode. Full gauge raises the
  // level at each distance tried: far gives 1 instead of 0, inside gives 5 instead of 4. The
  // energy gain needs both full gauge and familiar 1, and does not depend on the distance.
  const Case cases[] = {
      {"far", 0, 0, 600.7f, 10, 0},
      {"inside the box", 0, 0, 100.7f, 50, 0},
      {"beyond the last margin", 0, 0, 240.0f, 40, 0},
      {"full gauge, inside", 1, 0, 100.7f, 60, 0},
      {"full gauge, inside, energy familiar", 1, 1, 100.7f, 60, 200},
      {"full gauge, within 128 but not 80", 1, 0, 240.0f, 50, 0},
      {"full gauge, far", 1, 1, 600.7f, 20, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GemWorld gw;
    GameStatus& status = gw.world.status;
    status.fullGaugeMode = c.fullGauge;
    status.familiar = c.familiar;
    status.familiarEnergy = 1000;
    status.playerX = c.playerX;
    status.playerY = 200.2f;
    CCharTask* enemy = gw.world.Spawn(1, 100.7f, 200.2f);
    // One whole frame with the enemy alive, so that the kill that follows is a change the
    // generator can notice.
    gw.world.Frame();
    gw.FrameKilling({enemy}, true);
    EXPECT_EQ(enemy->state.hitFlag, 0);  // counted once
    EXPECT_EQ(status.familiarEnergy, 1000 + c.energyGain);
    EXPECT_TRUE(gw.Gems().empty());  // made in the next move pass
    gw.world.MovePass();
    using G = std::tuple<float, float, int32_t>;
    // Four gems because the 64 x 64 box holds two columns and two rows, all of one level: the
    // level is chosen once per enemy, not per grid point.
    EXPECT_EQ(gw.Gems(), (std::vector<G>{{68, 168, c.score}, {100, 168, c.score}, {68, 200, c.score}, {100, 200, c.score}}));
  }
}

TEST(GemGenerator, OnlyFreshDeathsOnScreenCount) {
  struct Case {
    const char* name;
    uint16_t charId;
    bool withHit;
    bool leftScreen;
    bool diedEarlier;
    size_t gems;
  };
  // An enemy needs a hit and must not have left the screen; an enemy shot needs no hit but must
  // also be on screen. An enemy fills its box with a grid, while a shot leaves a single gem.
  const Case cases[] = {
      {"enemy with a hit", 1, true, false, false, 4},
      {"narrow enemy: one gem per row", 3, true, false, false, 3},
      {"enemy ended by its script", 1, false, false, false, 0},
      {"enemy that left the screen", 1, true, true, false, 0},
      {"enemy shot", 2, false, false, false, 1},
      {"enemy shot that left the screen", 2, false, true, false, 0},
      {"enemy shot dead since an earlier frame", 2, false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GemWorld gw;
    gw.world.status.playerX = 1000.0f;
    CCharTask* victim = gw.world.Spawn(c.charId, 100.7f, 200.2f);
    gw.world.Frame();
    victim->state.leftScreen = c.leftScreen;
    if (c.diedEarlier) {
      // FrameKilling still sets dead on this victim, so the running delay is all that tells the
      // generator that the death is an old one.
      victim->deathDelay = 1;
    }
    gw.FrameKilling({victim}, c.withHit);
    gw.world.MovePass();
    EXPECT_EQ(gw.Gems().size(), c.gems);
  }
}

TEST(GemGenerator, EnemyShotGemAtItsExactPositionAndEachDeathCountsOnce) {
  GemWorld gw;
  GameStatus& status = gw.world.status;
  // The player stands on the near shot, which passes all three margins and rises from base level 1
  // to 4, score 50. The far shot's box begins at 296, which is 195.3 away and just past the widest
  // margin of 192, so it stays at level 1, score 20.
  status.playerX = 100.7f;
  status.playerY = 200.2f;
  status.fullGaugeMode = 1;
  CCharTask* shot = gw.world.Spawn(2, 100.7f, 200.2f);
  CCharTask* far = gw.world.Spawn(2, 300.0f, 200.0f);
  gw.world.Frame();
  gw.FrameKilling({shot, far}, false);
  gw.world.MovePass();
  // Full-gauge shots: base level 1 and margins 192, 128, 96; the far shot fails even the widest.
  using G = std::tuple<float, float, int32_t>;
  // The near gem keeps 100.7 and 200.2: a shot's position is used as it is, unlike the truncated
  // grid of an enemy.
  EXPECT_EQ(gw.Gems(), (std::vector<G>{{100.7f, 200.2f, 50}, {300.0f, 200.0f, 20}}));
  // Completes the frame begun by the lone move pass above, then runs another. The count must stay
  // at 2, or a dead shot would have been recorded again.
  gw.world.SecondPass();
  gw.world.DrawPass();
  gw.world.Frame();
  EXPECT_EQ(gw.Gems().size(), 2u);
}

TEST(GemGenerator, GemsAreBuiltFromTheirDefinitionWithoutDrawOffsets) {
  GemWorld gw;
  // Records are pushed by hand, which skips the kill and tests only the building of gems. Level 4
  // maps to character 81, and the invalid level -1 must still give a gem.
  gw.generator->records.push_back(GemRecord{10.5f, 20.5f, 4});
  gw.generator->records.push_back(GemRecord{0.0f, 0.0f, -1});
  gw.world.MovePass();
  ASSERT_EQ(gw.world.CountAt(PRI_ITEM), 2u);
  // The first task in the item layer is the gem of the first record. The count asserted above
  // guarantees that the search finds one, so the iterator can be dereferenced.
  auto* gem = dynamic_cast<CGemTask*>(*std::find_if(gw.world.controller.tasks.begin(), gw.world.controller.tasks.end(),
                                                    [](CTaskControlBase* t) { return t->priority == PRI_ITEM; }));
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->state.charId, 81);
  EXPECT_EQ(gem->state.hp, 1);
  EXPECT_EQ(gem->state.speed, 1.5f);
  EXPECT_EQ(gem->state.collisionType, 2);
  EXPECT_EQ(gem->state.localX, 10.5f);
  EXPECT_EQ(gem->state.sprite.y, 20.5f);
  EXPECT_EQ(gem->state.sprite.layer, 4);
  EXPECT_EQ(gem->state.sprite.textureSlot, 6);
  EXPECT_EQ(gem->state.sprite.alpha, 200);
  EXPECT_EQ(gem->state.sprite.scaleX, 1.0f);
  // The type sets off=3,4, yet the gem's sprite keeps an offset of 0.
  EXPECT_EQ(gem->state.sprite.offsetX, 0.0f);
  EXPECT_EQ(gem->parent.IsSet(), false);
  // Levels just outside 0 to 5, on either side, fall back to character 81.
  EXPECT_EQ(GemCharacter(-1), 81);
  EXPECT_EQ(GemCharacter(6), 81);
}

TEST(GemGenerator, MissingGemDefinitionIsTheGameDataError) {
  // Only character 0 is defined, so the lookup for a level 0 gem, character 85, must fail.
  GemWorld gw("def 0 plain init=@halt initial=@hidden\ntype hidden script=@halt flags=0x01\nhalt:\n  Halt\n");
  gw.generator->records.push_back(GemRecord{0.0f, 0.0f, 0});
  EXPECT_THROW(gw.generator->SpawnGems(&gw.world.args), q7test::GameDataFailure);
}

TEST(GemPickup, GaugeScoreAndEnergy) {
  struct Case {
    const char* name;
    float x;
    int32_t difficulty;
    uint8_t fullGauge;
    bool withParent;
    bool parentDies;
    int32_t gauge;
    // after
    int32_t gaugeAfter;
    int32_t energyAfter;
    bool collected;
  };
  // A collected gem adds 250 to the gauge, or 400 on difficulty 1, so 65300 + 400 stops at the cap
  // of 65535. A lost gem takes 500 away, stopping at 0. In full-gauge mode a gem without a parent
  // gives 100 energy instead and leaves the gauge alone. A child leaving the screen costs nothing,
  // but one lost with its parent costs the 500.
  const Case cases[] = {
      {"collected", 100.0f, 0, 0, false, false, 1000, 1250, 1000, true},
      {"collected on difficulty 1", 100.0f, 1, 0, false, false, 1000, 1400, 1000, true},
      {"capped", 100.0f, 1, 0, false, false, 65300, 65535, 1000, true},
      {"full gauge feeds the familiar", 100.0f, 0, 1, false, false, 1000, 1000, 1100, true},
      {"lost off screen", -330.0f, 0, 0, false, false, 1000, 500, 1000, false},
      {"lost off screen, not below 0", -330.0f, 0, 0, false, false, 300, 0, 1000, false},
      {"child: the gauge even in full-gauge mode", 100.0f, 0, 1, true, false, 1000, 1250, 1000, true},
      {"child off screen: nothing", -330.0f, 0, 0, true, false, 1000, 1000, 1000, false},
      {"child of a dying parent is lost", 100.0f, 0, 0, true, true, 1000, 500, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharWorld world(GEMS);
    GameStatus& status = world.status;
    status.difficulty = c.difficulty;
    status.fullGaugeMode = c.fullGauge;
    status.gemGauge = c.gauge;
    status.familiarEnergy = 1000;
    status.score = 7;
    CCharTask* parent = c.withParent ? world.Spawn(3, 0, 0) : nullptr;  // worth no score itself
    CCharTask* gem = world.Spawn(81, c.x, 50, 0, -1, 0.0f, parent);
    ASSERT_NE(dynamic_cast<CGemTask*>(gem), nullptr);
    // Enters the gem in the parent's own list too, so that the count at the end can show that a
    // dying gem takes itself out.
    if (parent) parent->AddChild(gem);
    // Three ways to die: with the parent, by the flag set here as if picked up, or by leaving the
    // screen at x = -330. In the first and last the gem's own flag is untouched, and the frame
    // must set it.
    if (c.parentDies)
      parent->dead = 1;
    else
      gem->dead = c.x > 0;  // one off screen dies by leaving it
    world.Frame();
    EXPECT_EQ(gem->dead, 1);
    EXPECT_EQ(status.gemGauge, c.gaugeAfter);
    EXPECT_EQ(status.familiarEnergy, c.energyAfter);
    // 57 is the starting 7 plus the gem's score of 50; a lost gem pays nothing.
    EXPECT_EQ(status.score, c.collected ? 57 : 7);
    EXPECT_EQ(world.CountAt(PRI_SCORE_POPUP), c.collected ? 1u : 0u);
    EXPECT_EQ(world.CountAt(PRI_EFFECT), c.collected ? 1u : 0u);  // the death spawn
    if (parent && !c.parentDies) {
      EXPECT_EQ(parent->ChildCount(), 0u);
    }
  }
}

TEST(ManaPiece, FeedsTheFamiliarOnScreenOnly) {
  struct Case {
    float x;
    bool parentDies;
    int32_t energyAfter;
    size_t spawns;
  };
  // A piece that dies on screen gives 50 energy and makes its death spawn. One lost off screen or
  // with its parent gives neither, and unlike a gem it takes nothing away.
  for (const Case& c : {Case{100.0f, false, 1050, 1}, Case{-330.0f, false, 1000, 0}, Case{100.0f, true, 1000, 0}}) {
    SCOPED_TRACE(c.x);
    CharWorld world(GEMS);
    world.status.familiarEnergy = 1000;
    CCharTask* parent = world.Spawn(1, 0, 0);
    // The parent is linked only in the case where it dies; the other pieces stand alone.
    CCharTask* piece = world.Spawn(5, c.x, 50, 0, -1, 0.0f, c.parentDies ? parent : nullptr);
    ASSERT_NE(dynamic_cast<CManaPieceTask*>(piece), nullptr);
    if (c.parentDies)
      parent->dead = 1;
    else
      piece->dead = c.x > 0;
    world.Frame();
    EXPECT_EQ(piece->dead, 1);
    EXPECT_EQ(world.status.familiarEnergy, c.energyAfter);
    EXPECT_EQ(world.CountAt(PRI_EFFECT), c.spawns);
  }
}

// A shot kills an enemy, the gems it leaves appear a frame later, and the player collects one by
// touching it: collision pass, hit handling, generator and pickup over real frames.
TEST(GemFlow, KillLeavesGemsThatThePlayerCollects) {
  // Only the level 2 gem is defined, so a wrong level would end in the game-data error instead of
  // passing unnoticed. The player's long loop keeps PlayerControl running in each frame of the
  // test.
  CharWorld world(R"(
def 0 player kind=1 init=@halt initial=@playerType
def 1 enemy hp=1 score=100 init=@halt initial=@enemyType
def 2 shot hp=5 kind=3 init=@halt initial=@shotType
def 83 gem2 score=30 kind=7 init=@halt initial=@gemType
type playerType label=1 coll=1 hit=-8,-8,8,8 script=@control flags=0x01
type enemyType coll=1 hit=-32,-32,32,32 script=@halt flags=0x01
type shotType coll=1 hit=-4,-4,4,4 script=@halt flags=0x01
type gemType coll=2 hit=-8,-8,8,8 script=@halt flags=0x01
halt:
  Halt
control:
  LoopBegin 1000000
  PlayerControl
  LoopEnd
)");
  Ckeyinput keys;
  world.args.keyInput = &keys;
  GameStatus& status = world.status;
  status.lives = 1;
  // The player is not spawned by the test: this task brings it in at (100, 200) and holds the
  // reference used further down to reach it.
  auto* revival = new CPlayerRevivalTask(PlayerRevivalParams{TaskRef(), 100.0f, 200.0f});
  world.controller.AddTask(PRI_HUD, revival);
  world.controller.AddTask(PRI_HUD, new CGemGenarateSysTask(GemGenerateParams{}, &world.args));
  world.controller.AddTask(PRI_HITCHECK, new CHitCheckTask());
  world.Frame();  // the player enters
  CCharTask* enemy = world.Spawn(1, 300, 200);
  // Placed on the enemy's own position, so the boxes overlap in the very next collision pass.
  world.Spawn(2, 300, 200);
  world.Frame();  // the collision pass flags the shot and the enemy
  world.Frame();  // both die; the generator records the enemy's gems
  EXPECT_EQ(enemy->dead, 1);
  EXPECT_EQ(status.score, 100);
  EXPECT_EQ(world.CountAt(PRI_ITEM), 0u);
  // The player at (100, 200) is within 192 of the enemy's box but not 128: level 2.
  world.Frame();
  // The enemy's box begins at 300 - 32 = 268, which is 168 from the player, hence level 2. Its
  // grid has two columns and two rows.
  ASSERT_EQ(world.CountAt(PRI_ITEM), 4u);

  auto* player = dynamic_cast<CCharTask*>(revival->params.player.Get());
  ASSERT_NE(player, nullptr);
  // Player and gem both reach 8 from their centres, so they touch up to 16 apart. The neighbouring
  // gems are 32 away, and only this one can be collected.
  player->state.localX = 268.0f;  // onto the first gem, at (268, 168)
  player->state.localY = 168.0f;
  // Taken just before the pickup, so that the check measures this one gem's gain alone.
  const int32_t gauge = status.gemGauge;
  world.Frame();  // the player moves there; the collision pass flags the gem
  world.Frame();  // the gem's hit ends it and it is collected
  EXPECT_EQ(status.score, 130);
  EXPECT_EQ(status.gemGauge, gauge + 250);
  size_t alive = 0;
  // Counts live gems only, since the collected one may still be in the list, marked dead.
  for (CTaskControlBase* task : world.controller.tasks) alive += task->priority == PRI_ITEM && !task->dead;
  EXPECT_EQ(alive, 3u);
  EXPECT_EQ(player->dead, 0);  // gems do not hurt
}

}  // namespace
