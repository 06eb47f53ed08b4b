// The ending: its two characters, the settle, the cancel press, and the play recorded in a real
// score file before name entry or the title.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/Ckeyinput.h"
#include "screens/CEndingTask.h"
#include "screens/CNameEntryTask.h"
#include "stage/chars/CCharTask.h"
#include "tests/screens/OverlayWorld.h"
#include "tests/screens/ending_music.h"

namespace {

using overlaytest::OverlayWorld;

// "ending.bin": 0 a scrolling picture of kind 2 that starts below the screen, 1 a still picture of
// kind 4.
const char* const ENDING_DATA =
    "def scroll kind=2 speed=1.5 init=@h initial=@below\n"
    "def still kind=4 speed=0.0 init=@h initial=@plain\n"
    "type below flags=0x08 script=@h\n"
    "type plain script=@h\n"
    "h:\n  Halt\n";

// Puts a fresh ending into a world of its own. The ending is added but no frame has run yet when a
// test body starts, so a test can still change the status first. The ref is kept beside the raw
// pointer because it can still be asked once the task is deleted.
class Ending : public ::testing::Test {
 protected:
  Ending() {
    world.status.scene = static_cast<int16_t>(SceneId::Ending);
    world.status.playbgm = 1;
    world.status.score = 20000;  // above every default entry
    world.status.stageIndex = 5;
    ending = world.Add(new CEndingTask(EndingParams{}), PRI_SCREEN);
    ref = TaskRef(ending);
  }

  // Keeps the order of the controller's task list, which the tests index by: the PRI_SCREEN
  // picture comes before the PRI_ENEMY_SHOT one.
  std::vector<CCharTask*> Characters() const {
    std::vector<CCharTask*> found;
    for (CTaskControlBase* task : world.controller.tasks)
      if (auto* c = dynamic_cast<CCharTask*>(task)) found.push_back(c);
    return found;
  }
  size_t NameEntries() const {
    size_t n = 0;
    // The comparison adds 1 for a name entry and 0 for another task, so a second one opened by
    // mistake would be seen as 2.
    for (CTaskControlBase* task : world.controller.tasks) n += dynamic_cast<CNameEntryTask*>(task) != nullptr;
    return n;
  }
  // Frames until the cancel press is taken: the settle (33 frames) and 20 more come first.
  void ToCancel() {
    while (ending->frames < 55) world.Frame();
  }

  OverlayWorld world{ENDING_DATA};
  CEndingTask* ending = nullptr;
  TaskRef ref;
};

TEST_F(Ending, StartsTwoCharactersAndDeletesTheShotLayersAfterTheSettle) {
  world.Frame();
  std::vector<CCharTask*> characters = Characters();
  ASSERT_EQ(characters.size(), 2u);
  EXPECT_EQ(characters[1]->state.charId, 0);
  EXPECT_EQ(characters[1]->priority, PRI_ENEMY_SHOT);
  // Moved once, at the definition's speed.
  EXPECT_EQ(characters[1]->state.speed, 1.5f);
  // One step of 1.5 from 240 gives 241.5. The y is compared with a tolerance, the x exactly.
  EXPECT_EQ(characters[1]->state.sprite.x, 241.5f);
  EXPECT_NEAR(characters[1]->state.sprite.y, 992.0f, 0.01f);
  EXPECT_EQ(characters[0]->state.charId, 1);
  EXPECT_EQ(characters[0]->priority, PRI_SCREEN);
  EXPECT_EQ(characters[0]->state.sprite.x, 320.0f);
  EXPECT_EQ(characters[0]->state.sprite.y, 240.0f);
  // Start, the wait's entry, then 33 frames of settling.
  while (ending->frames < 34) world.Frame();
  // Frame 34 is the last one with both pictures. The next is the 35th (1 + 1 + 33), and only the
  // PRI_SCREEN picture outlives it.
  EXPECT_EQ(Characters().size(), 2u);
  world.Frame();
  ASSERT_EQ(Characters().size(), 1u);
  EXPECT_EQ(Characters()[0]->state.charId, 1);
}

// The settle is over after 35 frames and 20 more of waiting make 55, so the loop ends just before
// the first frame in which a press can count.
TEST_F(Ending, CancelCountsOnlyAfterTwentyFramesOfTheWait) {
  // Held from the start: ignored through the settle and 20 frames of the wait, then taken as a
  // fresh press.
  while (ending->frames < 55) world.Frame(KEY_SHOT_REAR);
  // The press is taken here, but the name entry opens only in the frame after, when the record is
  // made. Hence 0 now and 1 after the next frame.
  world.Frame(KEY_SHOT_REAR);
  EXPECT_EQ(NameEntries(), 0u);
  world.Frame(KEY_SHOT_REAR);
  EXPECT_EQ(NameEntries(), 1u);
  // The key stays down, and still no second name entry may open.
  world.Frames(5, KEY_SHOT_REAR);
  EXPECT_EQ(NameEntries(), 1u);
}

TEST_F(Ending, NoOtherKeyEndsTheEnding) {
  // 400 frames go far past the 55 after which a cancel counts, so it is the missing KEY_SHOT_REAR
  // that keeps the ending here and not the waiting time.
  world.Frames(400, KEY_SHOT_FRONT | KEY_UP | KEY_DOWN | KEY_BOMB | KEY_PAUSE | KEY_SLOWMOVE);
  EXPECT_EQ(NameEntries(), 0u);
  EXPECT_EQ(ref.Dead(), 0);
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Ending));
}

TEST_F(Ending, ARankingScoreGoesToNameEntryWhileTheEndingStays) {
  ToCancel();
  world.Frame(KEY_SHOT_REAR);
  EXPECT_EQ(NameEntries(), 0u);
  world.Frame();  // the record
  EXPECT_EQ(NameEntries(), 1u);
  world.Frames(30);
  EXPECT_EQ(NameEntries(), 1u);
  EXPECT_EQ(ref.Dead(), 0);
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Ending));
  // Position 0 is the top of the table. The score still ranks there because no name has been
  // entered, so nothing has been inserted yet.
  EXPECT_EQ(world.scoreData.GetRankPosition(world.status.playMode, world.status.stageIndex), 0);
}

TEST_F(Ending, ALowScoreGoesToTheTitleAndTheFileIsWrittenAnyway) {
  // The ending was constructed while the status held 20000. The lower score still counts, because
  // the record is made from the status after the cancel and not at construction.
  world.status.score = 100;
  world.status.character = 1;
  ToCancel();
  world.Frame(KEY_SHOT_REAR);
  world.Frame();  // the record
  // Leaving takes three frames: the press, the record, then the change to the title. After the
  // second the scene must be unchanged.
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Ending));
  world.Frame();
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Title));
  EXPECT_EQ(NameEntries(), 0u);
  EXPECT_TRUE(ref.IsDeleted());
  // A second object loaded from disk shows what was really written; world.scoreData would only
  // show what is in memory.
  CScoreData reread;
  ASSERT_TRUE(reread.Load("KST2SC.DAT"));
  // Character 1 counts its clear in counter 4. The low score does not prevent that.
  EXPECT_EQ(reread.GetProgressRecord().counters[4], 1);
  EXPECT_TRUE(reread.IsUnlocked());
}

TEST(EndingMusic, PlaysOnlyWithBackgroundMusicOnAndTheEndingRunsTheSameWithout) {
  for (int32_t playbgm : {1, 0}) {
    // Declared before the world, so it is made before the world's sound manager and destroyed
    // after it.
    endingtest::MusicArchive music;
    OverlayWorld w{ENDING_DATA};
    // The archive has to be there before the ending's first frame, which starts the music. As 39
    // is the only entry with data, a playing stream also shows that the ending asked for that
    // entry.
    endingtest::MusicArchive::Write(39);
    w.status.playbgm = playbgm;
    auto* ending = w.Add(new CEndingTask(EndingParams{}), PRI_SCREEN);
    w.Frame();
    EXPECT_TRUE(w.sound.soundReady);
    EXPECT_EQ(w.sound.musicStream.IsPlaying(), playbgm != 0) << playbgm;
    while (ending->frames < 57) w.Frame(ending->frames < 55 ? 0 : KEY_SHOT_REAR);
    w.Frame();  // a score of 0 does not rank
    EXPECT_EQ(w.status.scene, static_cast<int16_t>(SceneId::Title)) << playbgm;
  }
}

TEST(EndingProgress, EachCharacterCountsItsClearInTheScoreFile) {
  // Characters 0 and 2 share counter 5. The values 4 and -1 lie outside the four characters and
  // must leave the counters as they were, and -1 as counter matches no index in the loop below.
  struct Case {
    int32_t character;
    int counter;  // -1: none
  } cases[] = {{0, 5}, {1, 4}, {2, 5}, {3, 6}, {4, -1}, {-1, -1}};
  for (const Case& c : cases) {
    OverlayWorld world{ENDING_DATA};
    CScoreData& scores = world.scoreData;
    scores.GetProgressRecord().counters[5] = 7;  // counts already in the file go up
    // The 7 is stored before the ending starts, so the reread file shows whether the clear was
    // added to the old count or replaced it.
    scores.Save("KST2SC.DAT");
    world.status.character = c.character;
    world.status.familiar = 2;
    world.status.difficulty = 1;
    world.status.fpsAverage = 58.5f;
    world.status.score = 123456;
    auto* ending = world.Add(new CEndingTask(EndingParams{}), PRI_SCREEN);
    while (ending->frames < 57) world.Frame(ending->frames < 55 ? 0 : KEY_SHOT_REAR);

    CScoreData reread;
    ASSERT_TRUE(reread.Load("KST2SC.DAT"));
    const ProgressRecord& progress = reread.GetProgressRecord();
    for (int i = 0; i < 13; ++i) {
      // For character 0, counter 5 becomes 7 + 1 = 8. For character 1 it stays 7 and counter 4
      // becomes 1. For character 4 only the 7 is left.
      const int expected = (i == 5 ? 7 : 0) + (i == c.counter ? 1 : 0);
      EXPECT_EQ(progress.counters[i], expected) << c.character << " counter " << i;
    }
    // Expected for the characters without a counter too.
    EXPECT_EQ(reread.IsUnlocked(), true);
    // The ranking record is the play's: the name entry will store it.
    ASSERT_EQ(world.scoreData.GetRankPosition(world.status.playMode, world.status.stageIndex), 0);
    // Does the name entry's part by hand, which brings the current record into the table where its
    // fields can be read.
    world.scoreData.InsertCurrentRecord("END", world.status.playMode);
    const ScoreEntry& e = world.scoreData.GetEntry(0, 0);
    EXPECT_EQ(e.score, 123456);
    // The entry holds the character in 16 unsigned bits, so -1 comes back as 65535.
    EXPECT_EQ(e.character, static_cast<uint16_t>(c.character));
    EXPECT_EQ(e.familiar, 2);
    EXPECT_EQ(e.difficulty, 1u);
    EXPECT_EQ(e.fpsAverage, 58.5f);
  }
}

// The count is not held at its maximum: one clear takes 2147483647 to -2147483648. Character 1 is
// used because its clears go to counter 4.
TEST(EndingProgress, ACounterAtItsTopInTheFileWrapsRound) {
  OverlayWorld world{ENDING_DATA};
  world.scoreData.GetProgressRecord().counters[4] = INT32_MAX;
  world.scoreData.Save("KST2SC.DAT");
  world.status.character = 1;
  auto* ending = world.Add(new CEndingTask(EndingParams{}), PRI_SCREEN);
  while (ending->frames < 57) world.Frame(ending->frames < 55 ? 0 : KEY_SHOT_REAR);

  CScoreData reread;
  ASSERT_TRUE(reread.Load("KST2SC.DAT"));
  EXPECT_EQ(reread.GetProgressRecord().counters[4], INT32_MIN);
}

}  // namespace
