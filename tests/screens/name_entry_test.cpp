// Name entry: the symbol wheel, delete and end, and the named record stored in the score file.
#include <gtest/gtest.h>

#include "screens/CContinueTask.h"
#include "screens/CNameEntryTask.h"
#include "tests/screens/OverlayWorld.h"
#include "tools/lib/ScoreFile.h"

namespace {

using overlaytest::OverlayWorld;

// A symbol's number is its character code less that of '0': 'A' is 65 - 48 = 17. 'Z' is 42, so
// delete and end follow right behind the letters.
constexpr int SYMBOL_A = 17;
constexpr int SYMBOL_DELETE = 43;
constexpr int SYMBOL_END = 44;
// Start and Reset take one frame each; decide counts from the input's 21st frame.
constexpr int FRAMES_TO_DECIDE = 22;
constexpr float NAME_Y = 64.0f;

// A play's record that ranks sixth in the default table of normal play.
ScoreEntry PlayRecord() {
  // Fields not set here are zero, which leaves the name empty. The score lies between the default
  // entries of 8000 and 7500, which makes it sixth, index 5.
  ScoreEntry record{};
  record.score = 7777;
  record.character = 1;
  record.familiar = 2;
  record.difficulty = 1;
  record.fpsAverage = 59.0f;
  return record;
}

// Starts a name entry on a record that is already set as the current one, with the system hold
// taken so that the tests can see it given back.
class NameEntry : public ::testing::Test {
 protected:
  NameEntry() {
    world.scoreData.SetCurrentRecord(PlayRecord());
    world.status.systemHold = 1;
    entry = world.Add(new CNameEntryTask(NameEntryParams{}));
    ref = TaskRef(entry);
  }

  // Two frames, the second without keys, so that the next press counts as fresh. Tests that count
  // frames have to reckon with both.
  void Press(KeyBits key) {
    world.Frame(key);
    world.Frame();
  }
  void Ready() { world.Frames(FRAMES_TO_DECIDE); }
  // Turns the wheel by right presses until the symbol shows.
  void TurnTo(int symbol) {
    while (entry->params.symbol != symbol) Press(KEY_RIGHT);
  }
  void Take(int symbol) {
    TurnTo(symbol);
    Press(KEY_SHOT_FRONT);
  }
  void Type(const std::string& name) {
    // Only characters from '0' to 'Z' are on the wheel. A lower-case letter gives a number above
    // 44, and the turning would never end.
    for (char c : name) Take(c - '0');
  }
  // The stored file's table 0.
  ScoreTable StoredTable() {
    // Reads the file with the tool's own loader, so the check does not depend on the class that
    // wrote it.
    ScoreFileContents contents;
    std::string error;
    EXPECT_TRUE(LoadScoreFile(world.dir.File("KST2SC.DAT"), contents, error)) << error;
    return contents.tables[0];
  }
  // The name and the shown symbol as drawn: the glyphs of row 64 left to right (rect = code + 2).
  std::string Shown() { return world.TextAt(NAME_Y); }

  OverlayWorld world;
  CNameEntryTask* entry = nullptr;
  TaskRef ref;
};

TEST_F(NameEntry, TheWheelStartsOnAAndWrapsBetweenZeroAndEnd) {
  // Start, Reset and the first frame of input.
  world.Frames(3);
  EXPECT_EQ(Shown(), "A");
  ASSERT_EQ(world.Glyphs(4).size(), 1u);
  EXPECT_EQ(world.Glyphs(4)[0].x, 112.0f);
  EXPECT_EQ(world.Texts()[0]->scaleX, 0.8f);
  struct Step {
    KeyBits key;
    int symbol;
    int rect;
  };
  // The picture is the character code plus 2: symbol 16 has code 64 and so picture 66. The end
  // symbol follows the same sum, 44 + 48 + 2 = 94.
  const Step steps[] = {{KEY_LEFT, 16, 66}, {KEY_RIGHT, 17, 67}, {KEY_RIGHT, 18, 68}};
  for (const Step& s : steps) {
    world.Frame(s.key);
    EXPECT_TRUE(world.Effect(11));
    world.Frame(s.key);
    EXPECT_FALSE(world.Effect(11)) << "a held key turns once";
    EXPECT_EQ(entry->params.symbol, s.symbol);
    EXPECT_EQ(world.Glyphs(4).back().rect, s.rect);
    world.Frame();
  }
  while (entry->params.symbol != 0) Press(KEY_LEFT);
  EXPECT_EQ(Shown(), "0");
  Press(KEY_LEFT);
  EXPECT_EQ(entry->params.symbol, SYMBOL_END);
  EXPECT_EQ(world.Glyphs(4).back().rect, 94) << "the end symbol's picture";
  Press(KEY_LEFT);
  EXPECT_EQ(world.Glyphs(4).back().rect, 93) << "the delete symbol's picture";
  // The first press goes from delete to end, the second wraps from end to 0.
  Press(KEY_RIGHT);
  Press(KEY_RIGHT);
  EXPECT_EQ(entry->params.symbol, 0);
}

TEST_F(NameEntry, DecideWaitsTwentyFramesAndCancelThirtyTwo) {
  world.Frames(2);
  for (int i = 0; i < 10; ++i) Press(KEY_SHOT_FRONT);  // input frames 1 to 20
  EXPECT_EQ(entry->params.length, 0);
  world.Frame(KEY_SHOT_FRONT);
  EXPECT_EQ(Shown(), "AA") << "the name, then the shown symbol right behind it";
  EXPECT_TRUE(world.Effect(10));
  // Input frames 22 to 26. The key has been down since frame 21, so none of them is a fresh press.
  world.Frames(5, KEY_SHOT_FRONT);
  EXPECT_EQ(entry->params.length, 1) << "a held decide enters one character";
  world.Frame();

  world.Frames(4, KEY_SHOT_REAR);  // input frames 28 to 31
  // Frame 32 without the key. Without this release, the press in frame 33 would be a held key and
  // delete nothing.
  world.Frame();
  EXPECT_EQ(entry->params.length, 1) << "cancel waits 32 frames";
  world.Frame(KEY_SHOT_REAR);  // frame 33
  EXPECT_EQ(entry->params.length, 0);
  EXPECT_FALSE(world.Effect(10)) << "deleting is silent";
  EXPECT_EQ(Shown(), "A");
}

TEST_F(NameEntry, DeleteRemovesTheLastCharacterAndTheSymbolTakesItsPlace) {
  Ready();
  // Delete on an empty name is the lower edge: the length must stay 0.
  Take(SYMBOL_DELETE);
  EXPECT_EQ(entry->params.length, 0) << "deleting an empty name leaves it empty";
  EXPECT_FALSE(world.Effect(10));
  Type("ABC");
  EXPECT_STREQ(entry->params.name, "ABC");
  Take(SYMBOL_DELETE);
  EXPECT_STREQ(entry->params.name, "AB");
  // Glyphs stand 22 apart, so the third place is at 112 + 2 x 22 = 156. The shown symbol moves
  // there once the name is down to two characters.
  EXPECT_EQ(world.Glyphs(4).back().x, 112.0f + 44.0f) << "where \"C\" stood";
  EXPECT_EQ(world.Glyphs(4).back().rect, 93);
  EXPECT_TRUE(ref.Get());
}

TEST_F(NameEntry, EndStoresTheNamedRecordInTheScoreFileAndGoesToTheTitle) {
  Ready();
  Type("K7@");
  TurnTo(SYMBOL_END);
  // A single frame instead of Press, so that the state between the decision and the leaving can be
  // checked.
  world.Frame(KEY_SHOT_FRONT);
  EXPECT_TRUE(world.Effect(10));
  EXPECT_EQ(world.status.systemHold, 1) << "Leave runs in the next frame";
  world.Frame();
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Title));
  EXPECT_EQ(world.status.systemHold, 0);
  EXPECT_TRUE(ref.IsDeleted());

  const ScoreTable table = StoredTable();
  // 7777 goes in below the 8000 at index 4 and pushes the 7500 from index 5 to index 6.
  const ScoreEntry& stored = table.entries[5];
  EXPECT_STREQ(stored.name, "K7@");
  EXPECT_EQ(stored.score, 7777);
  EXPECT_EQ(stored.character, 1);
  EXPECT_EQ(stored.familiar, 2);
  EXPECT_EQ(stored.difficulty, 1u);
  EXPECT_EQ(table.entries[4].score, 8000);
  EXPECT_EQ(table.entries[6].score, 7500) << "the entries below move down";
  EXPECT_STREQ(table.entries[10].name, "LINON");
}

TEST_F(NameEntry, TheSixteenthCharacterEndsTheEntry) {
  Ready();
  Type("ABCDEFGHIJKLMNO");
  EXPECT_TRUE(ref.Get());
  // No end symbol is chosen: the sixteenth character is taken in the first frame of the press, and
  // the entry leaves in the second.
  Take('P' - '0');
  EXPECT_TRUE(ref.IsDeleted());
  EXPECT_STREQ(StoredTable().entries[5].name, "ABCDEFGHIJKLMNOP");
}

TEST_F(NameEntry, AnEmptyNameIsStoredAsTheGameName) {
  Ready();
  Take(SYMBOL_END);
  EXPECT_STREQ(StoredTable().entries[5].name, "KESTRIVO");
  // The replacement name has to be in the table in memory as well as in the file.
  EXPECT_STREQ(world.scoreData.GetEntry(0, 5).name, "KESTRIVO");
}

TEST_F(NameEntry, ClearsTheHoldLayerAndEndsEveryTextOfTheSceneBelow) {
  // A bare task is enough here, since the layer is cleared by priority and not by type.
  world.Add(new CTaskControlBase, PRI_HOLD_LIMIT);
  TaskRef sceneText(world.Add(new CFloatingWordTask(WordLine{}), PRI_TEXT));
  world.Frame();
  EXPECT_EQ(world.CountAt(PRI_HOLD_LIMIT), 0u);
  EXPECT_TRUE(sceneText.IsDeleted());
  ASSERT_EQ(world.Texts().size(), 1u) << "only the shown symbol";
}

// Game over with a score that ranks: the countdown runs out, the name is entered, and the file
// on disk holds it; the hold ends with the title scene.
TEST(GameOverToNameEntry, TheEnteredNameReachesTheScoreFile) {
  OverlayWorld world;
  world.status.playMode = 1;
  world.status.stageIndex = 3;
  ScoreEntry record = PlayRecord();
  // The record needs the same stage as the status, and a score high enough to come first in that
  // stage's table.
  record.stageIndex = 3;
  record.score = 123456;
  world.scoreData.SetCurrentRecord(record);
  world.Add(new CContinueTask(ContinueParams{}, &world.args));
  world.Frames(2 + 541);
  CNameEntryTask* entry = nullptr;
  // The continue task opens the name entry by itself, so the test has to look for it among the
  // running tasks.
  for (CTaskControlBase* task : world.controller.tasks)
    if (auto* found = dynamic_cast<CNameEntryTask*>(task)) entry = found;
  ASSERT_NE(entry, nullptr);
  world.Frames(FRAMES_TO_DECIDE);
  // 'Q' is 81 - 48 = 33, reached from the starting 17 in 16 presses to the right.
  while (entry->params.symbol != 'Q' - '0') {
    world.Frame(KEY_RIGHT);
    world.Frame();
  }
  world.Frame(KEY_SHOT_FRONT);
  world.Frame();
  // Turning left goes from 33 down to 0 and wraps to 44, so this way to the end symbol crosses the
  // join of the wheel.
  while (entry->params.symbol != SYMBOL_END) {
    world.Frame(KEY_LEFT);
    world.Frame();
  }
  world.Frame(KEY_SHOT_FRONT);
  world.Frame();
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Title));
  EXPECT_EQ(world.status.systemHold, 0);

  ScoreFileContents contents;
  std::string error;
  ASSERT_TRUE(LoadScoreFile(world.dir.File("KST2SC.DAT"), contents, error)) << error;
  EXPECT_STREQ(contents.tables[4].entries[0].name, "Q") << "single-stage play of stage 3: table 4";
  EXPECT_EQ(contents.tables[4].entries[0].score, 123456);
  EXPECT_EQ(contents.tables[0].entries[0].score, 10000) << "normal play's table untouched";
}

}  // namespace
