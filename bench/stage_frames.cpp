// Frame times of the sample data set's plays (the title's three attract demos and the six-stage
// bot play of the replay tests) through the real OpenGL device, frame after frame without pacing:
// per stage the frames, the logic passes' and the draw pass + render + present's median, 99th
// percentile and worst frame, and the scene load time (load request to first frame); then the
// logic alone on the recording device (no OpenGL) in frames per second; then the heaviest frame's
// draw against its own OpenGL draw calls replayed straight from their vertices.
// Each play gets a fresh device that first shows the title for a second, as the game does before
// any demo or game: the title's row holds the device's first scene load.
//   SDL_VIDEODRIVER=offscreen bench_stage_frames [--smoke]     --smoke: the first 300 frames of one demo
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/RunGame.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "platform/clock/Clock.h"
#include "platform/gfx/GlTesting.h"
#include "platform/gfx/Recording.h"
#include "platform/input/fake/FakeInput.h"
#include "platform/msgbox/MessageBox.h"
#include "scenes/CSystemTask.h"
#include "tests/scenes/RunObjects.h"
#include "tests/scenes/SamplePlays.h"

namespace {

namespace fs = std::filesystem;

// A game folder of links to the sample data set, the current directory while it lives.
class GameFolder {
 public:
  GameFolder() : previous_(fs::current_path()) {
    static int made = 0;
    path_ = fs::temp_directory_path() /
            ("q7bench-" + std::to_string(plat::TimeGetTime()) + "-" + std::to_string(++made));
    fs::create_directories(path_);
    for (const auto& entry : fs::directory_iterator(Q7_GAME_DIR)) {
      const std::string name = entry.path().filename().string();
      if (name != "KST2.LOG" && name != "KST2SC.DAT" && name != "q7env.ini")
        fs::create_symlink(entry.path(), path_ / name);
    }
    fs::current_path(path_);
  }
  ~GameFolder() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
  }

 private:
  fs::path previous_, path_;
};

// The fake keyboard, installed before the run objects open their input.
struct FakeKeyboard {
  FakeKeyboard() : input(std::make_shared<plat::FakeInputWorld>()) { plat::InstallFakeInput(input); }
  std::shared_ptr<plat::FakeInputWorld> input;
};

// The run objects on the installed graphics device, as the replay tests set them up.
struct World : FakeKeyboard, scenetest::RunObjects {
  World() {
    graphic.CreateTextureObject(TEX_MOVTEX);
    scoreData.Load("KST2SC.DAT");
  }
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
  return values[at];
}

double Worst(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// The times of one stage (or demo) of a play.
struct StageTimes {
  std::vector<double> logic, draw;
  double loadMs = 0.0;
};

// The heaviest frame: its draw calls and its draw measured again.
struct HeavyFrame {
  size_t commands = 0;
  std::string where;
  double gameMs = 0.0, rawMs = 0.0;
  uint64_t gameCalls = 0, rawCalls = 0;
};

size_t CommandCount(const CDrawCache& cache) {
  size_t n = 0;
  for (const auto& layer : cache.layers) n += layer.size();
  return n;
}

double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

// Renders the frame's cache again and again, then its captured draw calls replayed, and keeps the
// medians.
void MeasureHeavyFrame(World& world, HeavyFrame& heavy) {
  constexpr int REPEATS = 15;
  CGraphic& graphic = world.graphic;
  auto finish = [&] {
    uint32_t pixel = 0;
    graphic.device->ReadPixels(graphic.backBuffer, plat::RECT{0, 0, 1, 1}, &pixel);
  };
  const uint64_t before = plat::gfx::GlDrawCalls(graphic.device);
  plat::gfx::BeginCapture(graphic.device);
  graphic.Render();
  const std::shared_ptr<plat::gfx::CapturedFrame> frame = plat::gfx::EndCapture(graphic.device);
  if (!frame) return;
  heavy.gameCalls = plat::gfx::GlDrawCalls(graphic.device) - before;
  std::vector<double> game, raw;
  for (int i = 0; i < REPEATS; ++i) {
    finish();
    double start = plat::PreciseMilliseconds();
    graphic.Render();
    finish();
    game.push_back(plat::PreciseMilliseconds() - start);
    start = plat::PreciseMilliseconds();
    graphic.Clear();
    heavy.rawCalls = plat::gfx::ReplayCapture(graphic.device, *frame);
    graphic.device->Present();
    finish();
    raw.push_back(plat::PreciseMilliseconds() - start);
  }
  heavy.gameMs = Median(game);
  heavy.rawMs = Median(raw);
}

using Row = std::pair<std::string, StageTimes>;

// How long the title shows before a play starts.
constexpr size_t TITLE_FRAMES = 60;

// Plays until `running` says no, timing each frame's passes; `keys` sets the keys of a frame.
void Play(World& world, const std::string& name, int limit, const std::function<void(int)>& keys,
          const std::function<bool()>& running, bool timeDraw, std::vector<Row>& rows, HeavyFrame* heavy) {
  GameStatus& status = world.status;
  std::map<std::string, size_t> rowOf;
  double loadStart = -1.0;
  for (int frame = 0; frame < limit && running(); ++frame) {
    keys(frame);
    // A stage scene's row, or the title's; frames of other scenes (tally, ending, name entry) are
    // not shown.
    const bool title = status.scene == static_cast<int16_t>(SceneId::Title);
    const bool stage = title || status.scene == static_cast<int16_t>(SceneId::Stage) ||
                       status.scene == static_cast<int16_t>(SceneId::Demo);
    // The stage loaded, not the one the clear tally already counts on to.
    const std::string where = title ? "title > " + name
                              : status.scene == static_cast<int16_t>(SceneId::Demo)
                                  ? name
                                  : name + " stage " + std::to_string(world.sequencer->stageBuilt + 1);
    if (world.sequencer->state == &CSystemTask::Load) loadStart = plat::PreciseMilliseconds();
    // Frames of the scene asked for: the sequencer sees a new request one frame later.
    const bool built = world.sequencer->state == &CSystemTask::Run && world.sequencer->sceneBuilt == status.scene;
    double start = plat::PreciseMilliseconds();
    RunMovePasses(world.args, world.controller, status, static_cast<uint8_t>(frame & 1));
    const double logicMs = plat::PreciseMilliseconds() - start;
    start = plat::PreciseMilliseconds();
    RefillDrawCache(world.args, world.controller, world.graphic);
    world.graphic.afterImageFlags = status.blurCount > 0 ? 1 : 0;
    // While a movie plays its presenter renders, as in the main loop.
    if (timeDraw && !MoviePlaying(world.graphic)) world.graphic.Render();
    const double drawMs = plat::PreciseMilliseconds() - start;
    world.sound.Update(&world.args);
    // While a scene loads, frames come at the game's pace, leaving the data-load thread its time.
    if (!built) plat::Sleep(16);
    if (!built || !stage) continue;
    if (!rowOf.count(where)) {
      rowOf[where] = rows.size();
      rows.push_back({where, {}});
      if (loadStart >= 0.0) rows.back().second.loadMs = start + drawMs - loadStart;
    }
    StageTimes& times = rows[rowOf[where]].second;
    times.logic.push_back(logicMs);
    times.draw.push_back(drawMs);
    // A frame a tenth heavier than the heaviest measured so far is measured.
    const size_t commands = CommandCount(*world.graphic.drawCache);
    if (heavy && commands >= 100 && commands * 10 >= heavy->commands * 11) {
      heavy->commands = commands;
      heavy->where = where + " frame " + std::to_string(times.draw.size());
      MeasureHeavyFrame(world, *heavy);
    }
  }
}

// The game's first scene: the title, until it has shown for TITLE_FRAMES frames.
void PlayTitle(World& world, const std::string& name, bool timeDraw, std::vector<Row>& rows) {
  const size_t first = rows.size();
  Play(world, name, sampleplay::DEMO_FRAME_LIMIT, [](int) {},
       [&] { return rows.size() == first || rows.back().second.draw.size() < TITLE_FRAMES; }, timeDraw, rows, nullptr);
}

// The attract demos and the bot play, on the device the factory makes.
std::vector<Row> PlayAll(bool smoke, bool timeDraw, HeavyFrame* heavy) {
  std::vector<Row> rows;
  for (size_t d = 0; d < (smoke ? 1u : 3u); ++d) {
    GameFolder folder;
    World world;
    if (!world.created) return rows;
    const std::string name = "demo " + std::to_string(d + 1);
    PlayTitle(world, name, timeDraw, rows);
    sampleplay::StartDemo(world.status, sampleplay::DEMOS[d]);
    Play(world, name, smoke ? 300 : sampleplay::DEMO_FRAME_LIMIT, [](int) {},
         [&] { return world.sequencer->state != &CSystemTask::Run || sampleplay::DemoRunning(world.status); },
         timeDraw, rows, heavy);
  }
  if (smoke) return rows;
  GameFolder folder;
  World world;
  if (!world.created) return rows;
  PlayTitle(world, "bot", timeDraw, rows);
  sampleplay::StartBot(world.status);
  uint8_t* keys = world.input->keyboard.keys;
  Play(world, "bot", sampleplay::BOT_FRAME_LIMIT, [&](int frame) { sampleplay::BotKeys(frame, world.status, keys); },
       [&] { return !sampleplay::BotDone(world.status); }, timeDraw, rows, heavy);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);

  HeavyFrame heavy;
  const std::vector<Row> rows = PlayAll(smoke, true, &heavy);
  if (rows.empty()) {
    std::fprintf(stderr, "no OpenGL device or no sample data set in %s\n", Q7_GAME_DIR);
    return 1;
  }
  std::printf("OpenGL device, ms per frame\n%-16s %6s  %28s  %28s  %8s\n", "", "frames", "logic median / p99 / worst",
              "draw+render median / p99 / worst", "load ms");
  for (const auto& [name, t] : rows)
    std::printf("%-16s %6zu  %8.3f / %8.3f / %8.3f  %8.3f / %8.3f / %8.3f  %8.1f\n", name.c_str(), t.logic.size(),
                Median(t.logic), Percentile(t.logic, 0.99), Worst(t.logic), Median(t.draw), Percentile(t.draw, 0.99),
                Worst(t.draw), t.loadMs);

  // The same plays without OpenGL: the logic passes alone.
  auto recorder = std::make_shared<plat::GfxRecorder>();
  plat::SetDirect3DFactory([recorder] { return plat::CreateRecordingDirect3D(recorder); });
  const std::vector<Row> headless = PlayAll(smoke, false, nullptr);
  plat::SetDirect3DFactory({});
  size_t frames = 0;
  double ms = 0.0;
  for (const auto& [name, t] : headless) {
    if (name.starts_with("title")) continue;
    frames += t.logic.size();
    for (double v : t.logic) ms += v;
  }
  std::printf("headless logic: %zu frames, %.0f frames per second\n", frames, ms > 0.0 ? frames * 1000.0 / ms : 0.0);

  if (heavy.commands > 0)
    std::printf("heaviest frame (%s, %zu draw commands): game draw %.3f ms in %llu draw calls, raw replay %.3f ms in "
                "%llu draw calls, ratio %.2f\n",
                heavy.where.c_str(), heavy.commands, heavy.gameMs, static_cast<unsigned long long>(heavy.gameCalls),
                heavy.rawMs, static_cast<unsigned long long>(heavy.rawCalls),
                heavy.rawMs > 0.0 ? heavy.gameMs / heavy.rawMs : 0.0);
  for (const plat::RecordedMessageBox& box : plat::RecordedMessageBoxes())
    std::fprintf(stderr, "message box: %s: %s\n", box.caption.c_str(), box.text.c_str());
  return plat::RecordedMessageBoxes().empty() ? 0 : 1;
}
