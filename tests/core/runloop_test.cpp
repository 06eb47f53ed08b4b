#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CTaskControlBase.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "core/RunGame.h"
#include "scenes/GameStatus.h"
#include "tests/support/TempDir.h"

namespace {

using Events = std::vector<std::string>;

// Writes "<name>.<M|P|D>" for each step it runs.
class Probe : public CTaskControlBase {
 public:
  Probe(Events& events, std::string name) : events_(events), name_(std::move(name)) {}
  void Move(FrameArgs*) override { events_.push_back(name_ + ".M"); }
  void Pass2(FrameArgs*) override { events_.push_back(name_ + ".P"); }
  void Draw(FrameArgs*) override { events_.push_back(name_ + ".D"); }

 private:
  Events& events_;
  std::string name_;
};

class FramePassTest : public ::testing::Test {
 protected:
  FramePassTest() {
    args.controller = &controller;
    args.status = &status;
    for (auto [priority, name] : {std::pair{PRI_SYSTEM, "sys"}, std::pair{PRI_OVERLAY, "overlay"},
                                  std::pair{PRI_STAGE, "stage"}, std::pair{PRI_ENEMY_SHOT, "shot"},
                                  std::pair{PRI_HUD, "hud"}})
      controller.AddTask(priority, new Probe(events, name));
  }
  Events Moves(uint8_t oddFrame) {
    events.clear();
    RunMovePasses(args, controller, status, oddFrame);
    return events;
  }

  Events events;
  CTaskController controller;
  GameStatus status;
  FrameArgs args;
};

TEST_F(FramePassTest, PassRules) {
  struct Case {
    const char* what;
    uint8_t systemHold;
    int32_t slowBulletCount;
    uint8_t oddFrame;
    Events expected;
  };
  const Events all{"sys.M",   "overlay.M", "stage.M", "shot.M", "hud.M",
                   "sys.P",   "overlay.P", "stage.P", "shot.P", "hud.P"};
  const Case cases[] = {
      {"normal, odd frame", 0, 0, 1, all},
      {"slow bullets, even frame", 0, 1, 0, all},
      {"slow bullets, odd frame", 0, 1, 1,
       {"sys.M", "overlay.M", "stage.M", "hud.M", "sys.P", "overlay.P", "stage.P", "shot.P", "hud.P"}},
      {"negative slow count", 0, -1, 1, all},
      {"hold", 1, 0, 0, {"sys.M", "overlay.M", "sys.P", "overlay.P"}},
      {"hold beats slow bullets", 1, 1, 1, {"sys.M", "overlay.M", "sys.P", "overlay.P"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    status.systemHold = c.systemHold;
    status.slowBulletCount = c.slowBulletCount;
    EXPECT_EQ(Moves(c.oddFrame), c.expected);
  }
}

TEST_F(FramePassTest, DrawPassDrawsEveryTaskAndDeletesTheDead) {
  status.systemHold = 1;
  controller.tasks.back()->dead = 1;  // the HUD task
  events.clear();
  RunDrawPass(args, controller);
  EXPECT_EQ(events, (Events{"sys.D", "overlay.D", "stage.D", "shot.D"}));
  EXPECT_EQ(controller.tasks.size(), 4u);
  EXPECT_EQ(args.doDraw, 1);
  EXPECT_EQ(args.doFinish, 1);
  EXPECT_EQ(args.doMove, 0);
  EXPECT_EQ(args.doPass2, 0);
}

TEST(GameOptionsTest, CutToTheTopWithoutLowerBound) {
  q7test::ScopedTempDir dir;
  GameStatus status;
  ReadGameOptions(status, dir.File("q7env.ini"));  // missing file: the defaults
  EXPECT_EQ((std::vector<int32_t>{status.bglight, status.difficulty, status.playbgm, status.playse,
                                  status.drawhalf, status.effectcut, status.autoslowmove}),
            (std::vector<int32_t>{0, 0, 1, 1, 0, 0, 1}));

  q7test::WriteFile(dir.File("q7env.ini"),
                    "[env]\r\nbglight=9\r\ndifficulty=-3\r\nplaybgm=0\r\nplayse=5\r\ndrawhalf=1\r\n"
                    "effectcut=-1\r\nautoslowmove=0\r\n");
  ReadGameOptions(status, dir.path() + "\\q7env.ini");
  EXPECT_EQ((std::vector<int32_t>{status.bglight, status.difficulty, status.playbgm, status.playse,
                                  status.drawhalf, status.effectcut, status.autoslowmove}),
            (std::vector<int32_t>{4, -3, 0, 1, 1, -1, 0}));
}

}  // namespace
