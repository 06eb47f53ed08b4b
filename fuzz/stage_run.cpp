// Loads arbitrary bytes as the stage timeline and plays it in the demo scene of stage 1 (the sample
// character data and demo keys, so that the player moves and shoots) for a few hundred frames: the
// timeline, the characters it spawns, the collision pass and the player, drawn on the recording
// device. The game-data error is an expected way out; anything the sanitizers see is not.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/FuzzWorld.h"

namespace {

constexpr int FRAMES = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::World& world = fuzz::World::Get("q7fuzz-stage-");
  static const std::vector<uint8_t> characters = fuzz::ReadGameFile("stage01.bin");
  static const bool keys = [] {
    const std::vector<uint8_t> demo = fuzz::ReadGameFile("rep/autodemo1.rep");
    fuzz::WriteInput("rep/autodemo1.rep", demo.data(), demo.size());
    return true;
  }();
  (void)keys;
  world.Restart();
  if (!world.charData.Parse(characters) || !world.stageData.Parse(std::span<const uint8_t>(data, size))) return 0;
  fuzz::PlayDemoScene(world, FRAMES);
  return 0;
}
