// The attract demos of the sample data set, played by the run function's objects frame by frame:
// two replays of the same demo file give the same game in every frame, and that game is the one
// the demo's golden file holds.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/msgbox/MessageBox.h"
#include "tests/e2e/SampleGameFolder.h"
#include "tests/scenes/ReplayDigest.h"
#include "tests/scenes/SamplePlays.h"
#include "tests/scenes/SceneWorld.h"

namespace {

using scenetest::FrameDigest;
using scenetest::SceneWorld;

// Plays a demo as the title sets it up until it returns to the title or its key file ends.
std::vector<FrameDigest> PlayDemo(const sampleplay::Demo& demo) {
  q7test::SampleGameFolder folder;
  SceneWorld world;
  // The stage's scripts stop a movie left playing by the title.
  EXPECT_TRUE(world.graphic.CreateTextureObject(TEX_MOVTEX));
  sampleplay::StartDemo(world.status, demo);
  std::vector<FrameDigest> frames;
  EXPECT_TRUE(world.FrameUntilBuilt()) << "the demo was not built";
  if (world.sequencer->sceneBuilt != static_cast<int16_t>(SceneId::Demo)) return frames;
  for (int frame = 0; frame < sampleplay::DEMO_FRAME_LIMIT && sampleplay::DemoRunning(world.status); ++frame) {
    frames.push_back(scenetest::Digest(world));
    world.Frame();
  }
  // No message box: neither a data error nor a missing object.
  for (const plat::RecordedMessageBox& box : plat::RecordedMessageBoxes()) ADD_FAILURE() << box.caption << ": " << box.text;
  return frames;
}

TEST(DemoReplay, EachDemoOfTheTitlePlaysTheSameGameTwiceAndMatchesItsGoldenFile) {
  for (const sampleplay::Demo& demo : sampleplay::DEMOS) {
    const std::string name = "demo" + std::to_string(demo.stage + 1);
    SCOPED_TRACE(name);
    const std::vector<FrameDigest> first = PlayDemo(demo);
    const std::vector<FrameDigest> second = PlayDemo(demo);
    ASSERT_GT(first.size(), 600u) << "the demo ended early";
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "demo frame " << i;

    // The replay is a play: the recorded keys move the player and the enemies come and go.
    std::set<float> heights;
    std::set<size_t> taskCounts;
    std::vector<std::string> lines;
    for (const FrameDigest& d : first) {
      heights.insert(d.playerY);
      taskCounts.insert(d.tasks);
      lines.push_back(scenetest::DigestLine(static_cast<int>(lines.size()), d));
    }
    EXPECT_GT(heights.size(), 10u);
    EXPECT_GT(taskCounts.size(), 10u);
    EXPECT_EQ(first.front().frameCount, 0);
    scenetest::ExpectMatchesGolden(name, lines);
  }
}

}  // namespace
