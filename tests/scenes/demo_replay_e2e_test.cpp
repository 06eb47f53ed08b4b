// The attract demos of the sample data set, played by the run function's objects frame by frame:
// two replays of the same demo file give the same game in every frame.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/msgbox/MessageBox.h"
#include "stage/chars/CCharTask.h"
#include "tests/e2e/SampleGameFolder.h"
#include "tests/scenes/SceneWorld.h"

namespace {

using scenetest::SceneWorld;

// What a frame shows: the play's state and every character's id, type, hit points and position.
struct FrameDigest {
  int32_t frameCount;
  int16_t scene;
  int64_t score;
  float playerX, playerY;
  int32_t lives, bombs, gemGauge;
  size_t tasks;
  uint64_t characters;

  bool operator==(const FrameDigest&) const = default;
};

void PrintTo(const FrameDigest& d, std::ostream* out) {
  *out << "frame " << d.frameCount << " scene " << d.scene << " score " << d.score << " player (" << d.playerX
       << ", " << d.playerY << ") lives " << d.lives << " bombs " << d.bombs << " gauge " << d.gemGauge << " tasks "
       << d.tasks << " characters " << d.characters;
}

// FNV-1a over the bytes of a value.
template <typename T>
void Mix(uint64_t& hash, const T& value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char b : bytes) hash = (hash ^ b) * 0x100000001B3ull;
}

FrameDigest Digest(const SceneWorld& world) {
  const GameStatus& s = world.status;
  FrameDigest d{s.frameCount, s.scene, s.score, s.playerX, s.playerY, s.lives, s.bombs, s.gemGauge,
                world.controller.tasks.size(), 0xCBF29CE484222325ull};
  for (CTaskControlBase* task : world.controller.tasks) {
    const auto* character = dynamic_cast<const CCharTask*>(task);
    if (!character) continue;
    const CharState& c = character->state;
    Mix(d.characters, c.charId);
    Mix(d.characters, c.typeIndex);
    Mix(d.characters, c.hp);
    Mix(d.characters, c.sprite.x);
    Mix(d.characters, c.sprite.y);
  }
  return d;
}

// A row of the title's demo table.
struct Demo {
  int32_t stage, character, familiar;
};

// Plays a demo as the title sets it up until it returns to the title or its key file ends.
std::vector<FrameDigest> PlayDemo(const Demo& demo) {
  q7test::SampleGameFolder folder;
  SceneWorld world;
  // The stage's scripts stop a movie left playing by the title.
  EXPECT_TRUE(world.graphic.CreateTextureObject(TEX_MOVTEX));
  world.status.scene = static_cast<int16_t>(SceneId::Demo);
  world.status.difficulty = 2;
  world.status.stageIndex = demo.stage;
  world.status.character = demo.character;
  world.status.familiar = demo.familiar;
  std::vector<FrameDigest> frames;
  EXPECT_TRUE(world.FrameUntilBuilt()) << "the demo was not built";
  if (world.sequencer->sceneBuilt != static_cast<int16_t>(SceneId::Demo)) return frames;
  for (int frame = 0; frame < 7300 && world.status.scene == static_cast<int16_t>(SceneId::Demo); ++frame) {
    frames.push_back(Digest(world));
    world.Frame();
  }
  // No message box: neither a data error nor a missing object.
  for (const plat::RecordedMessageBox& box : plat::RecordedMessageBoxes()) ADD_FAILURE() << box.caption << ": " << box.text;
  return frames;
}

TEST(DemoReplay, EachDemoOfTheTitlePlaysTheSameGameTwice) {
  for (const Demo& demo : {Demo{0, 0, 0}, Demo{1, 2, 2}, Demo{2, 0, 2}}) {
    SCOPED_TRACE("demo of stage " + std::to_string(demo.stage + 1));
    const std::vector<FrameDigest> first = PlayDemo(demo);
    const std::vector<FrameDigest> second = PlayDemo(demo);
    ASSERT_GT(first.size(), 600u) << "the demo ended early";
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "demo frame " << i;

    // The replay is a play: the recorded keys move the player and the enemies come and go.
    std::set<float> heights;
    std::set<size_t> taskCounts;
    for (const FrameDigest& d : first) {
      heights.insert(d.playerY);
      taskCounts.insert(d.tasks);
    }
    EXPECT_GT(heights.size(), 10u);
    EXPECT_GT(taskCounts.size(), 10u);
    EXPECT_EQ(first.front().frameCount, 0);
  }
}

}  // namespace
