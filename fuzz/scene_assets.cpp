// The data-load thread's work for the scene that the first four bytes choose (scene, character,
// familiar, stage index), on the recording device, with the rest of the input as the scene's
// character data file; every other file of the scene comes from the sample game folder (its
// pictures replaced by one small picture). A scene that loads is built and run for a few frames.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/FuzzWorld.h"
#include "scenes/SceneAssetLists.h"

namespace {

constexpr int FRAMES = 60;

constexpr std::array<SceneId, 7> SCENES = {SceneId::Title,  SceneId::CharacterSelect, SceneId::SingleStageCharacterSelect,
                                           SceneId::StageSelect, SceneId::Ending,     SceneId::Stage,
                                           SceneId::Demo};

// The game folder's files as loose files of the current directory, every picture one small picture.
void LinkGameFolder() {
  namespace fs = std::filesystem;
  const fs::path picture = fs::path(Q7_FUZZ_GAME_DIR) / fuzz::SmallestGamePicture();
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Q7_FUZZ_GAME_DIR)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), Q7_FUZZ_GAME_DIR);
    if (relative.has_parent_path()) fs::create_directories(relative.parent_path());
    const fs::path target = entry.path().extension() == ".png" ? picture : entry.path();
    fs::remove(relative);
    fs::create_symlink(target, relative);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::World& world = fuzz::World::Get("q7fuzz-scene-assets-");
  static const bool linked = (LinkGameFolder(), true);
  (void)linked;
  if (size < 4) return 0;
  world.Restart();
  GameStatus& status = world.status;
  status.scene = static_cast<int16_t>(SCENES[data[0] % SCENES.size()]);
  status.character = static_cast<int8_t>(data[1]) % 5;
  status.familiar = static_cast<int8_t>(data[2]) % 4;
  status.stageIndex = static_cast<int8_t>(data[3]) % 7;
  CSystemTask& task = *world.sequencer;
  task.frameArgs = &world.args;
  try {
    AppendSceneAssets(task.loadList, status);
    for (const auto& command : task.loadList)
      if (command->kind == static_cast<int32_t>(LoadKind::CharacterData)) {
        std::filesystem::remove(command->file);
        fuzz::WriteInput(command->file, data + 4, size - 4);
      }
    if (DataLoadThreadProc(&task) == 0) {
      world.BuildScene();
      for (int frame = 0; frame < FRAMES && !world.app.quitRequested; ++frame) world.Frame(static_cast<uint8_t>(frame & 1));
    }
  } catch (const fuzz::GameDataFailure&) {
  }
  world.recorder->ClearCalls();
  return 0;
}
