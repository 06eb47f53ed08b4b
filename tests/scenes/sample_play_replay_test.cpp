// The whole game on the sample data set, played by the run function's objects with keys from the
// fake keyboard: a player with lives to spare, firing all the time, clears the six stages in
// order, sees the ending, enters a name, and the score file on disk holds the play; every frame of
// the play is the one its golden file holds.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/msgbox/MessageBox.h"
#include "screens/CStageClearTask.h"
#include "tests/e2e/SampleGameFolder.h"
#include "tests/scenes/ReplayDigest.h"
#include "tests/scenes/SamplePlays.h"
#include "tests/scenes/SceneWorld.h"

namespace {

using scenetest::SceneWorld;

constexpr int16_t STAGE = static_cast<int16_t>(SceneId::Stage);
constexpr int16_t ENDING = static_cast<int16_t>(SceneId::Ending);
constexpr int16_t TITLE = static_cast<int16_t>(SceneId::Title);

bool StageClearShown(const SceneWorld& world) {
  for (CTaskControlBase* task : world.controller.tasks)
    if (dynamic_cast<const CStageClearTask*>(task)) return true;
  return false;
}

TEST(SamplePlay, SixStagesTheEndingAndTheNameEntryReachTheScoreFileAndMatchTheGoldenFile) {
  q7test::SampleGameFolder folder;
  SceneWorld world;
  ASSERT_TRUE(world.scoreData.Load("KST2SC.DAT"));
  ASSERT_TRUE(world.graphic.CreateTextureObject(TEX_MOVTEX));
  sampleplay::StartBot(world.status);
  uint8_t* keys = world.backends.input->keyboard.keys;

  // (scene, stage) in the order they came; the stages whose clear tally came up.
  std::vector<std::pair<int16_t, int32_t>> visited;
  std::vector<int32_t> tallies;
  bool tallyShown = false;
  std::vector<std::string> lines;
  for (int frame = 0; frame < sampleplay::BOT_FRAME_LIMIT && !sampleplay::BotDone(world.status); ++frame) {
    sampleplay::BotKeys(frame, world.status, keys);
    world.Frame();
    const std::pair<int16_t, int32_t> now{world.status.scene, world.status.stageIndex};
    if (visited.empty() || visited.back() != now) visited.push_back(now);
    if (StageClearShown(world) && !tallyShown) tallies.push_back(world.status.stageIndex);
    tallyShown = StageClearShown(world);
    lines.push_back(scenetest::DigestLine(frame, scenetest::Digest(world)));
  }
  for (const plat::RecordedMessageBox& box : plat::RecordedMessageBoxes())
    ADD_FAILURE() << box.caption << ": " << box.text;

  const std::vector<std::pair<int16_t, int32_t>> wanted = {{STAGE, 0}, {STAGE, 1}, {STAGE, 2},  {STAGE, 3},
                                                           {STAGE, 4}, {STAGE, 5}, {ENDING, 5}, {TITLE, 5}};
  EXPECT_EQ(visited, wanted);
  EXPECT_EQ(tallies, (std::vector<int32_t>{0, 1, 2, 3, 4})) << "the last stage goes to the ending";
  ASSERT_GT(world.status.score, 0);

  // The ending counted the clear and saved; the name entry put the play at the top of the table.
  CScoreData saved;
  ASSERT_TRUE(saved.Load("KST2SC.DAT"));
  EXPECT_EQ(saved.GetProgressRecord().counters[5], 1);
  EXPECT_TRUE(saved.IsUnlocked());
  EXPECT_EQ(saved.GetEntry(0, 0).score, world.status.score);
  EXPECT_EQ(saved.GetEntry(0, 0).character, 0);
  scenetest::ExpectMatchesGolden("sample_play", lines);
}

}  // namespace
