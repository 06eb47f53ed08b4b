/*
 * Runs the frame steps one at a time and then the whole game loop, without a real window or
 * graphics device. Probe tasks write down which steps reach them, which shows how a hold and slow
 * bullets thin out the move passes and that drawing goes on regardless. A watcher task looks at
 * the render lock and the draw cache from inside a draw pass. For the loop, a recording device
 * counts the presents, and a clock driven by the main thread's own sleeps posts the quit message,
 * so the outcome does not depend on real time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/CApplication.h"
#include "core/CTaskControlBase.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "core/RunGame.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "platform/clock/Clock.h"
#include "platform/gfx/Recording.h"
#include "platform/input/fake/FakeInput.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/window/Window.h"
#include "scenes/GameStatus.h"
#include "tests/scenes/SceneDataSet.h"
#include "tests/support/TempDir.h"

namespace {

using Events = std::vector<std::string>;

// Writes "<name>.<M|P|D>" for each step it runs.
class Probe : public CTaskControlBase {
 public:
  // Keeps a reference to the list, which must therefore outlive the probe.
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
  // Five tasks at different priorities, added in the order in which they are expected to run.
  FramePassTest() {
    args.controller = &controller;
    args.status = &status;
    for (auto [priority, name] : {std::pair{PRI_SYSTEM, "sys"}, std::pair{PRI_OVERLAY, "overlay"},
                                  std::pair{PRI_STAGE, "stage"}, std::pair{PRI_ENEMY_SHOT, "shot"},
                                  std::pair{PRI_HUD, "hud"}})
      controller.AddTask(priority, new Probe(events, name));
  }
  // Clears the list first, so the result holds the steps of this one call.
  Events Moves(uint8_t oddFrame) {
    events.clear();
    RunMovePasses(args, controller, status, oddFrame);
    return events;
  }

  // Declared before the controller and so destroyed after it: the probes in the controller refer
  // to this list.
  Events events;
  CTaskController controller;
  GameStatus status;
  FrameArgs args;
};

// A hold lets only the system and overlay tasks run, in both passes. Without a hold, a slow count
// above zero skips the shot task's Move on odd frames, so it moves at half speed, while its Pass2
// still runs. A negative count slows nothing.
TEST_F(FramePassTest, PassRules) {
  struct Case {
    const char* what;
    uint8_t systemHold;
    int32_t slowBulletCount;
    uint8_t oddFrame;
    Events expected;
  };
  // Every task has finished Move before the first Pass2 starts.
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
  // The hold stays on to show that it limits the move passes but not the drawing.
  status.systemHold = 1;
  // The HUD task was added at the last priority, so it is at the back. Marked dead, it is removed
  // without being drawn: no "hud.D" appears and five tasks become four.
  controller.tasks.back()->dead = 1;  // the HUD task
  events.clear();
  RunDrawPass(args, controller);
  EXPECT_EQ(events, (Events{"sys.D", "overlay.D", "stage.D", "shot.D"}));
  EXPECT_EQ(controller.tasks.size(), 4u);
  EXPECT_EQ(args.doDraw, 1);
  EXPECT_EQ(args.doFinish, 1);
  // The draw pass also switches the move flags off, so the tasks are not moved a second time.
  EXPECT_EQ(args.doMove, 0);
  EXPECT_EQ(args.doPass2, 0);
}

// Whether another thread could take the render lock, and how many commands the cache held, while it drew.
class LockWatcher : public CTaskControlBase {
 public:
  explicit LockWatcher(CGraphic& graphic) : graphic_(graphic) {}
  void Draw(FrameArgs*) override {
    // The try must come from a second thread, since a lock may let in the thread that already
    // holds it. A successful try is undone at once.
    std::thread other([this] {
      otherThreadGotTheLock = graphic_.renderLock.TryEnter();
      if (otherThreadGotTheLock) graphic_.renderLock.Leave();
    });
    // Waiting here makes the other thread's result complete before Draw returns and the test reads
    // it.
    other.join();
    commandsSeen = graphic_.drawCache->layers[1].size();
    ++draws;
  }
  // The starting values are the opposite of what the test expects, so a Draw that never ran cannot
  // pass.
  bool otherThreadGotTheLock = true;
  size_t commandsSeen = 99;
  int draws = 0;

 private:
  CGraphic& graphic_;
};

TEST(RefillDrawCacheTest, DrawPassRunsUnderTheRenderLockIntoAnEmptiedCache) {
  q7test::ScopedTempDir dir;
  CGraphic graphic;
  graphic.drawCache.reset(new CDrawCache(&graphic));
  CTaskController controller;
  FrameArgs args;
  args.controller = &controller;
  auto* watcher = new LockWatcher(graphic);
  controller.AddTask(PRI_HUD, watcher);
  // The second round shows that the cache is emptied again and the lock taken again, not just on
  // first use.
  for (int frame = 0; frame < 2; ++frame) {
    // Three old commands are put in; the watcher seeing none proves that the cache is cleared
    // before the tasks draw, not after.
    graphic.drawCache->layers[1].assign(3, DrawCommand{});  // left from the frame before
    RefillDrawCache(args, controller, graphic);
    EXPECT_FALSE(watcher->otherThreadGotTheLock) << frame;
    EXPECT_EQ(watcher->commandsSeen, 0u) << frame;
  }
  EXPECT_EQ(watcher->draws, 2);
  // Released afterwards.
  bool free = false;
  // Again from another thread, for the same reason as in LockWatcher. The join lets free be read
  // afterwards.
  std::thread([&] {
    free = graphic.renderLock.TryEnter();
    if (free) graphic.renderLock.Leave();
  }).join();
  EXPECT_TRUE(free);
}

TEST(GameOptionsTest, CutToTheTopWithoutLowerBound) {
  q7test::ScopedTempDir dir;
  GameStatus status;
  ReadGameOptions(status, dir.File("q7env.ini"));  // missing file: the defaults
  EXPECT_EQ((std::vector<int32_t>{status.bglight, status.difficulty, status.playbgm, status.playse,
                                  status.drawhalf, status.effectcut, status.autoslowmove}),
            (std::vector<int32_t>{0, 0, 1, 1, 0, 0, 1}));

  // Values above the top are cut and low ones pass through: bglight 9 becomes 4 and playse 5
  // becomes 1, but difficulty stays -3 and effectcut -1.
  q7test::WriteFile(dir.File("q7env.ini"),
                    "[env]\r\nbglight=9\r\ndifficulty=-3\r\nplaybgm=0\r\nplayse=5\r\ndrawhalf=1\r\n"
                    "effectcut=-1\r\nautoslowmove=0\r\n");
  // The path is joined with a backslash here, the way SettingsFilePath builds it.
  ReadGameOptions(status, dir.path() + "\\q7env.ini");
  EXPECT_EQ((std::vector<int32_t>{status.bglight, status.difficulty, status.playbgm, status.playse,
                                  status.drawhalf, status.effectcut, status.autoslowmove}),
            (std::vector<int32_t>{4, -3, 0, 1, 1, -1, 0}));
}

// The lines of a log file (CR LF ends a line).
std::vector<std::string> LogLines(const std::string& path) {
  // Binary mode hands over the bytes as they are, so CR LF can be searched for.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::vector<std::string> lines;
  std::string text = s.str();
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    // A last line without CR LF runs to the end of the text. In "ab\r\nc" the first line ends at 2
    // and the next begins at 4; its end is 5, and at becomes 7, which stops the loop.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The whole run function on the recording graphics device and the fake input, with a clock that
// moves only when the main thread sleeps; it posts WM_QUIT once the given number of frames ran.
namespace runtest {

class FrameClock : public plat::ClockSource {
 public:
  // The thread that constructs the clock counts as the main thread, so it has to be the one that
  // calls RunGame.
  FrameClock(CApplication& app, int frames) : app_(app), frames_(frames), main_(std::this_thread::get_id()) {}
  uint32_t Now() override { return now_.load(); }
  void Sleep(uint32_t ms) override {
    if (std::this_thread::get_id() != main_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // other threads do not move time
      return;
    }
    // Time is atomic because other threads may read it through Now while the main thread moves it
    // on.
    now_ += ms;
    // The quit message is posted once, in the first main-thread sleep that finds enough frames
    // counted. The value 7 comes back as the result of RunGame.
    if (!posted_ && app_.framesThisSecond >= frames_) {
      posted_ = true;
      plat::PostQuitMessage(7);
    }
  }

 private:
  CApplication& app_;
  const int frames_;
  const std::thread::id main_;
  std::atomic<uint32_t> now_{1000};
  bool posted_ = false;
};

struct Run {
  int32_t result = 0;
  size_t presents = 0;
  std::vector<std::string> log;
};

// The device factory, input backend and message box mode are global. They are set before the
// application is built and put back at the end, so that later tests do not inherit them.
Run RunFrames(const std::string& settings, int frames) {
  q7test::ScopedTempDir dir;
  if (!settings.empty()) q7test::WriteFile(dir.File("q7env.ini"), settings);
  scenedata::WriteTitleScene(dir.path());
  auto recorder = std::make_shared<plat::GfxRecorder>();
  plat::SetDirect3DFactory([recorder] { return plat::CreateRecordingDirect3D(recorder); });
  plat::InstallFakeInput(std::make_shared<plat::FakeInputWorld>());
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);

  Run run;
  {
    CApplication app;
    app.graphic = boost::shared_ptr<CGraphic>(new CGraphic());
    EXPECT_TRUE(app.graphic->Create(nullptr, 640, 480, 32, 0, false, 32));
    // Declared after app because it refers to it, and therefore destroyed first.
    FrameClock clock(app, frames);
    plat::SetClockSource(&clock);
    // Drops the calls made while the device was created, so that only presents from RunGame are
    // counted.
    recorder->ClearCalls();
    run.result = RunGame(&app);
    // The global pointer must be cleared before the clock goes out of scope at the end of this
    // block.
    plat::SetClockSource(nullptr);
  }
  run.presents = recorder->CallsStartingWith("Present").size();
  // Read only after the application is gone, so the log can hold lines written during its shutdown
  // too.
  run.log = LogLines(dir.File("KST2.LOG"));

  plat::SetDirect3DFactory({});
  plat::SetInputBackend({});
  plat::ClearRecordedMessageBoxes();
  plat::SetMessageBoxMode(plat::MessageBoxMode::Show);
  return run;
}

}  // namespace runtest

TEST(RunGameTest, QuitMessageEndsTheLoopAfterTheFramesRendered) {
  // Empty settings write no q7env.ini, so the defaults apply and drawhalf is 0.
  runtest::Run run = runtest::RunFrames("", 9);
  EXPECT_EQ(run.result, 7);      // WM_QUIT's wParam
  EXPECT_EQ(run.presents, 10u);  // the loading screen, then every frame
  // No window here: the shutdown finds it disabled.
  auto start = std::find(run.log.begin(), run.log.end(), "サウンドロード開始");
  // Each search begins where the one before ended, which checks the order as well. If the start
  // line is missing, start is already end() and this search fails too.
  auto end = std::find(start, run.log.end(), "サウンドロード終了");
  EXPECT_NE(end, run.log.end());
  EXPECT_NE(std::find(end, run.log.end(), "Windowは既に無効なので明示的に破棄しません。"), run.log.end());
}

TEST(RunGameTest, DrawHalfRendersEveryOtherFrame) {
  // Frame 1 sets oddFrame, frame 2 clears it, ...: of 9 frames the 4 even ones render.
  runtest::Run run = runtest::RunFrames("[env]\r\ndrawhalf=1\r\n", 9);
  // Frames 2, 4, 6 and 8 render, which with the loading screen makes five presents.
  EXPECT_EQ(run.presents, 5u);  // and the loading screen
}

}  // namespace
