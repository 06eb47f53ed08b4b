// The options screen: rows, values and their wrap, the choices shown, and leaving with the
// settings file written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Priorities.h"
#include "screens/COptionTask.h"
#include "screens/CTitleTask.h"
#include "stage/chars/CCharTask.h"
#include "tests/screens/title_world.h"

namespace {

using titletest::GameOptions;
using titletest::OptionsOf;
using titletest::SetOptions;
using titletest::TitleWorld;

// An options screen made as the title makes it, run through Start and Enter: editing frame 0.
COptionTask* OpenOptions(TitleWorld& world) {
  auto* options = world.Add(new COptionTask(OptionParams{}, &world.args), PRI_SCREEN);
  world.Frames(2);
  EXPECT_EQ(options->state, &COptionTask::Update);
  return options;
}

void Tap(TitleWorld& world, KeyBits key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    world.Frame(key);
    world.Frame(0);
  }
}

// The characters of the options' layer, without the background and the row labels.
std::vector<int> Choices(const TitleWorld& world) {
  std::vector<int> ids = world.Ids(PRI_ENEMY);
  return std::vector<int>(ids.begin() + 9, ids.end());
}

struct ValueCase {
  int32_t row;
  int32_t start;
  KeyBits key;
  std::vector<int32_t> values;  // after each tap
};

TEST(Options, RightAndLeftChangeTheRowsValueAndWrap) {
  const ValueCase cases[] = {
      {0, 1, KEY_RIGHT, {0, 2, 1}},
      {0, 1, KEY_LEFT, {2, 0, 1}},
      {1, 4, KEY_RIGHT, {0, 1}},
      {1, 0, KEY_LEFT, {4, 3}},
      {2, 0, KEY_RIGHT, {1, 0}},
      {6, 1, KEY_LEFT, {0, 1}},
      {7, 0, KEY_RIGHT, {1, 0}},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " from " << c.start);
    TitleWorld world;
    COptionTask* options = OpenOptions(world);
    Tap(world, KEY_DOWN, c.row);
    ASSERT_EQ(options->row, c.row);
    options->values[c.row] = c.start;
    for (int32_t expected : c.values) {
      world.Frame(c.key);
      EXPECT_EQ(options->values[c.row], expected);
      EXPECT_TRUE(world.Effect(11));
      world.Frame(0);
    }
  }
}

TEST(Options, TheScreenShowsEveryRowAndTheChosenValues) {
  TitleWorld world;
  SetOptions(world.status, {0, 4, 1, 0, 1, 0, 1});
  COptionTask* options = OpenOptions(world);
  EXPECT_EQ(world.Ids(PRI_ENEMY_SHOT), (std::vector<int>{15}));
  const std::vector<int> ids = world.Ids(PRI_ENEMY);
  ASSERT_GE(ids.size(), 9u);
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 9), (std::vector<int>{75, 23, 31, 32, 33, 34, 35, 88, 36}));
  EXPECT_EQ(Choices(world), (std::vector<int>{50, 38, 52,                  // difficulty 1 0 2: 0
                                              53, 54, 55, 43, 57,          // bglight 1 2 3 4 0: 4
                                              58, 46, 45, 59, 47, 61,      // playbgm on, playse off, drawhalf on
                                              62, 48, 58, 46}));           // effectcut off, autoslowmove on

  // The labels of the last two rows enter with the definition's speed.
  for (CTaskControlBase* task : world.controller.tasks)
    if (auto* c = dynamic_cast<CCharTask*>(task); c && task->priority == PRI_ENEMY) {
      const bool moving = c->state.charId == 88 || c->state.charId == 36;
      EXPECT_EQ(c->state.speed, moving ? 4.0f : 0.0f) << c->state.charId;
      EXPECT_EQ(c->state.direction, moving ? 2048 : 0) << c->state.charId;
    }

  // Up to the exit row: its label is selected, the first row's is not.
  Tap(world, KEY_UP);
  EXPECT_EQ(options->row, 7);
  const std::vector<int> after = world.Ids(PRI_ENEMY);
  EXPECT_EQ(std::vector<int>(after.begin() + 1, after.begin() + 9), (std::vector<int>{30, 31, 32, 33, 34, 35, 88, 29}));

  // A value outside its range shows none of its choices.
  TitleWorld odd;
  odd.status.playse = 5;
  OpenOptions(odd);
  EXPECT_EQ(Choices(odd).size(), 16u);
}

TEST(Options, UpAndRightInOneFrameTouchNoValue) {
  TitleWorld world;
  COptionTask* options = OpenOptions(world);
  int32_t before[OPTION_ROW_COUNT];
  std::copy(std::begin(options->values), std::end(options->values), before);
  world.Frame(KEY_UP | KEY_RIGHT);
  EXPECT_EQ(options->row, 7);
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(options->values)));
}

TEST(Options, CancelJumpsToTheExitRowAndDecideLeavesOnlyThere) {
  TitleWorld world;
  COptionTask* options = OpenOptions(world);
  // Within the first 20 frames decide and cancel are not looked at; held, they act in frame 21.
  world.Frames(20, KEY_SHOT_REAR);
  EXPECT_EQ(options->row, 0);
  world.Frame(KEY_SHOT_REAR);
  EXPECT_EQ(options->row, 7);
  EXPECT_TRUE(world.Effect(11));
  Tap(world, KEY_DOWN);
  ASSERT_EQ(options->row, 0);
  world.Frame(KEY_SHOT_FRONT);
  EXPECT_TRUE(world.Effect(10));
  EXPECT_EQ(world.Find<COptionTask>(), options);
  EXPECT_EQ(world.Find<CTitleTask>(), nullptr);
}

TEST(Options, LeavingWritesTheSevenKeysAndKeepsTheRestOfTheFile) {
  TitleWorld world(
      "; the game's settings\r\n[env]\r\nfogunuse=1\r\ndifficulty=0\r\n; switches\r\nplayse=1\r\n"
      "[keys]\r\nshot=4\r\n");
  const GameOptions before{0, 2, 1, 1, 0, 0, 1};
  SetOptions(world.status, before);
  OpenOptions(world);
  Tap(world, KEY_RIGHT);  // difficulty 0 -> 2
  Tap(world, KEY_DOWN);
  Tap(world, KEY_LEFT);  // bglight 2 -> 1
  Tap(world, KEY_DOWN, 2);
  Tap(world, KEY_RIGHT);  // playse 1 -> 0
  EXPECT_EQ(OptionsOf(world.status), before);  // nothing is stored before leaving
  world.Frames(20);
  world.Frame(KEY_SHOT_REAR);
  world.Frame(0);
  world.Frame(KEY_SHOT_FRONT);

  EXPECT_EQ(OptionsOf(world.status), (GameOptions{2, 1, 1, 0, 0, 0, 1}));
  EXPECT_EQ(world.Settings(),
            "; the game's settings\r\n[env]\r\nfogunuse=1\r\ndifficulty=2\r\n; switches\r\nplayse=0\r\n"
            "bglight=1\r\nplaybgm=1\r\ndrawhalf=0\r\neffectcut=0\r\nautoslowmove=1\r\n"
            "[keys]\r\nshot=4\r\n");
  EXPECT_EQ(world.Find<COptionTask>(), nullptr);
  auto* title = world.Find<CTitleTask>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->priority, PRI_SCREEN);

  // A later title reads them back (all but bglight).
  world.controller.DeleteTaskRange(0, PRI_MAX);
  SetOptions(world.status, {7, 3, 7, 7, 7, 7, 7});
  world.Add(new CTitleTask(TitleParams{}, &world.args), PRI_HUD);
  world.Frame();
  EXPECT_EQ(OptionsOf(world.status), (GameOptions{2, 3, 1, 0, 0, 0, 1}));
}

TEST(Options, LeavingUnchangedStillWritesEveryKey) {
  TitleWorld world;
  SetOptions(world.status, {1, 0, 1, 0, 0, 0, 1});
  OpenOptions(world);
  Tap(world, KEY_UP);
  world.Frames(20);
  world.Frame(KEY_SHOT_FRONT);
  EXPECT_EQ(world.Settings(),
            "[env]\r\ndifficulty=1\r\nbglight=0\r\nplaybgm=1\r\nplayse=0\r\ndrawhalf=0\r\neffectcut=0\r\n"
            "autoslowmove=1\r\n");
}

}  // namespace
