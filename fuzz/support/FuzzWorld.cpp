/*
 * Builds the game's run-time objects once on recording and fake backends, then steps them frame by
 * frame on data the caller supplies. World::Get installs the backends before it constructs the
 * World, Restart gives the next input a new controller, sequencer and status, and PlayDemoScene
 * builds a scene and drives it through Frame. The World outlives each input, so what Restart
 * leaves alone, such as texture slots and parsed stage data, carries over to the next one.
 */
#include "fuzz/support/FuzzWorld.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/RunGame.h"
#include "graphics/CDrawCache.h"
#include "graphics/CMovieTexture.h"
#include "graphics/CTextureBase.h"
#include "platform/audio/Audio.h"
#include "platform/input/fake/FakeInput.h"
#include "platform/msgbox/MessageBox.h"
#include "fuzz/support/FuzzSupport.h"
#include "stage/data/GameDataError.h"

namespace fuzz {

namespace {

// Unwinds out of game code from whatever depth raised the error; PlayDemoScene catches it, so a
// caller that uses BuildScene or Frame directly needs its own handler.
[[noreturn]] void ThrowFailure(const char*, uint64_t) { throw GameDataFailure{}; }

std::shared_ptr<plat::GfxRecorder> InstallBackends(const std::string& prefix) {
  EnterScratchDirectory(prefix);
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  plat::SetHeadlessAudio(22050);
  SetGameDataErrorHandler(ThrowFailure);
  auto recorder = std::make_shared<plat::GfxRecorder>();
  plat::SetDirect3DFactory([recorder] { return plat::CreateRecordingDirect3D(recorder); });
  plat::InstallFakeInput(std::make_shared<plat::FakeInputWorld>());
  return recorder;
}

}  // namespace

std::vector<uint8_t> ReadGameFile(const std::string& name) {
  std::ifstream in(std::string(Q7_FUZZ_GAME_DIR) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

World& World::Get(const std::string& prefix) {
  // Only the first call's prefix counts. The World is held by a pointer that is not deleted, so
  // its destructor does not run at process exit.
  static World* world = [&prefix] {
    // Must come before new World, whose constructor already creates the graphics device and sets
    // up input.
    static std::shared_ptr<plat::GfxRecorder> recorder = InstallBackends(prefix);
    auto* made = new World;
    made->recorder = recorder;
    return made;
  }();
  return *world;
}

World::World() {
  graphic.Create(nullptr, 640, 480, 32, 0, false, 32);
  keyInput.Init(nullptr);
  // The slots the run function and the sequencer make before any scene.
  for (int slot : {TEX_RENDTEX, TEX_LOADING, TEX_FONT13, TEX_FONT19, TEX_MOVTEX}) graphic.CreateTextureObject(slot);
  args.app = &app;
  args.charData = &charData;
  args.drawCache = graphic.drawCache.get();
  args.graphic = &graphic;
  args.keyInput = &keyInput;
  args.stageData = &stageData;
  args.status = &status;
  args.scoreData = &scoreData;
  args.sound = &sound;
  Restart();
}

void World::Restart() {
  if (auto* movie = dynamic_cast<CMovieTexture*>(graphic.TextureAt(TEX_MOVTEX))) movie->Stop();
  controller.reset();
  controller = std::make_unique<CTaskController>();
  // args holds a raw pointer, so it has to follow each replacement of the controller, and before
  // the sequencer is given args.
  args.controller = controller.get();
  ResetGameStatus(status);
  SetRunStartValues(status);
  app.quitRequested = 0;
  sound.ClearRequests();
  plat::ClearRecordedMessageBoxes();
  const int32_t params[1] = {0};
  sequencer = std::make_unique<CSystemTask>(params, &args);
}

void World::BuildScene() { sequencer->Build(&args); }

void World::Frame(uint8_t oddFrame) {
  RunFrame(args, *controller, status, oddFrame);
  // The recorder would otherwise accumulate the calls of every frame in a run.
  recorder->ClearCalls();
}

}  // namespace fuzz

namespace fuzz {

void PlayDemoScene(World& world, int frames) {
  world.status.scene = static_cast<int16_t>(SceneId::Demo);
  world.status.stageIndex = 0;
  try {
    world.BuildScene();
    for (int frame = 0; frame < frames && !world.app.quitRequested; ++frame) {
      world.Frame(static_cast<uint8_t>(frame & 1));
      if (world.status.scene != static_cast<int16_t>(SceneId::Demo)) break;
    }
  } catch (const GameDataFailure&) {
  }
}

}  // namespace fuzz

namespace fuzz {

std::string SmallestGamePicture() {
  namespace fs = std::filesystem;
  std::string best;
  // Starting at the maximum lets the first picture win; on equal sizes the earlier one stays, and
  // with no picture the result is empty.
  uintmax_t bestSize = UINTMAX_MAX;
  for (const fs::directory_entry& entry : fs::directory_iterator(Q7_FUZZ_GAME_DIR)) {
    if (entry.path().extension() != ".png" || !entry.is_regular_file()) continue;
    if (entry.file_size() < bestSize) {
      bestSize = entry.file_size();
      best = entry.path().filename().string();
    }
  }
  return best;
}

}  // namespace fuzz
