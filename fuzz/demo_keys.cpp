// Plays arbitrary bytes as the demo key file of stage 1 through the replay key reader: the demo
// scene on the sample character data and timeline, drawn on the recording device.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/FuzzWorld.h"

namespace {

constexpr int FRAMES = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::World& world = fuzz::World::Get("q7fuzz-demo-");
  static const std::vector<uint8_t> characters = fuzz::ReadGameFile("stage01.bin");
  static const std::vector<uint8_t> timeline = fuzz::ReadGameFile("stage01.stg");
  fuzz::WriteInput("rep/autodemo1.rep", data, size);
  world.Restart();
  if (!world.charData.Parse(characters) || !world.stageData.Parse(timeline)) __builtin_trap();
  fuzz::PlayDemoScene(world, FRAMES);
  return 0;
}
