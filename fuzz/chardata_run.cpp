// Loads arbitrary bytes as a character data file and runs its first character for a few hundred
// frames, drawn on the recording device. The game-data error is an expected way out; anything the
// sanitizers see is not.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/support/FuzzWorld.h"
#include "stage/chars/CCharTask.h"

namespace {

constexpr int FRAMES = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::World& world = fuzz::World::Get("q7fuzz-chardata-");
  world.Restart();
  if (!world.charData.Parse(std::span<const uint8_t>(data, size)) || world.charData.definitions.empty()) return 0;
  try {
    CCharTask root(BuildSpawnRecord(world.charData, 0, 320.0f, 240.0f, 0, 0.0f, -1.0f, nullptr, true), &world.args);
    root.Spawn(&world.args, 0, 320.0f, 240.0f, 0, 0.0f, -1, -1.0f, nullptr);
    for (int frame = 0; frame < FRAMES && !world.app.quitRequested && !world.controller->tasks.empty(); ++frame)
      world.Frame(static_cast<uint8_t>(frame & 1));
  } catch (const fuzz::GameDataFailure&) {
  }
  return 0;
}
