// The ranking screen: pages of the score tables read from a real score file, their rows of
// pictures and texts, turning pages and going back to the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/CRankingTask.h"
#include "screens/CTitleTask.h"
#include "stage/chars/CCharTask.h"
#include "tests/screens/OverlayWorld.h"
#include "tools/lib/ScoreFile.h"

namespace {

using overlaytest::OverlayWorld;

// The title scene's characters 0 to 88, all of the enemy kind, doing nothing.
std::string TitleData() {
  std::string text;
  for (int id = 0; id <= 88; ++id)
    text += "def " + std::to_string(id) + " c" + std::to_string(id) + " kind=0 init=@halt initial=@plain\n";
  // The definitions share one type and one script, so these two are written once after the loop.
  return text + "type plain script=@halt\nhalt:\n  Halt\n";
}

// Table t, entry i: score (t + 1) * 1000000 + 1234567 - i * 1000, name "T<t>E<letter>",
// character i % 5, familiar (i + 1) % 5, difficulty i % 4 (some of them out of range).
ScoreFileContents Tables() {
  ScoreFileContents contents;
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) {
    for (int i = 0; i < SCORE_TABLE_ENTRIES; ++i) {
      ScoreEntry& e = contents.tables[t].entries[i];
      e = ScoreEntry{};
      // Table 0, entry 9 gives 1000000 + 1234567 - 9000 = 2225567, the score checked for rank 10.
      e.score = (t + 1) * 1000000LL + 1234567 - i * 1000;
      const std::string name = {'T', static_cast<char>('0' + t), 'E', static_cast<char>('A' + i)};
      // Copies four characters and no terminator; the entry was reset just before, so nothing of
      // an older name can follow them.
      std::copy(name.begin(), name.end(), e.name);
      // The remainders run one past the values that have a picture: character 4, familiar 4 and
      // difficulty 3 test rows with a picture left out.
      e.character = static_cast<uint16_t>(i % 5);
      e.familiar = static_cast<uint16_t>((i + 1) % 5);
      e.difficulty = static_cast<uint32_t>(i % 4);
    }
  }
  // Replaces 2234567 by a score lower than those of the entries after it. The page must still show
  // it as rank 1, so ranks follow the order in the file and not the scores.
  contents.tables[0].entries[0].score = 1234567;
  return contents;
}

struct Picture {
  int id;
  float x;
  float y;
  // Compares the coordinates exactly, which works because the expected positions are whole
  // numbers.
  bool operator==(const Picture&) const = default;
};

// Lets a failed comparison print the id and position instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Picture& p) {
  return out << "{" << p.id << ", " << p.x << ", " << p.y << "}";
}

class Ranking : public ::testing::Test {
 protected:
  Ranking() : world(TitleData()) {
    std::string error;
    // The file must be written before Load, and both must come before the screen is made, so that
    // its first page shows these tables.
    EXPECT_TRUE(WriteScoreFile(world.dir.File("KST2SC.DAT"), Tables(), error)) << error;
    EXPECT_TRUE(world.scoreData.Load("KST2SC.DAT"));
    world.status.titleEntryCount = 1;
    ranking = world.Add(new CRankingTask(RankingParams{}), PRI_SCREEN);
    ref = TaskRef(ranking);
    world.Frames(2);  // StopMusic, ResetPage
  }

  void Press(KeyBits key) {
    world.Frame(key);
    world.Frame();
  }
  // Keeps the order of the task list, which the tests rely on: background, heading, table title,
  // then the rows from top to bottom. Filtering by priority leaves out characters on other layers.
  std::vector<Picture> Pictures() const {
    std::vector<Picture> pictures;
    for (CTaskControlBase* task : world.controller.tasks)
      if (auto* c = dynamic_cast<CCharTask*>(task); c && task->priority == PRI_ENEMY)
        pictures.push_back({c->state.charId, c->state.sprite.x, c->state.sprite.y});
    return pictures;
  }
  // The texts of the page, in the order made.
  std::vector<std::string> Words() const {
    std::vector<std::string> words;
    // The texts are copied, so they stay valid after a page turn has removed the lines.
    for (const WordLine* line : world.Texts()) words.emplace_back(line->text);
    return words;
  }

  OverlayWorld world;
  CRankingTask* ranking = nullptr;
  TaskRef ref;
};

TEST_F(Ranking, TheFirstPageShowsRanksOneToFiveOfNormalPlay) {
  EXPECT_EQ(ranking->params.page, 0);
  const std::vector<Picture> pictures = Pictures();
  // The ids follow from the entry: 64 + character, 68 + familiar and 72 + difficulty, so rank 2
  // with 1, 2 and 1 shows 65, 70 and 73. Rows are 80 pixels apart from y = 96, the difficulty 20
  // lower. A value without a picture drops just that picture, which leaves 2 in row 4 and 3 in row
  // 5.
  const std::vector<Picture> expected = {{75, 320, 240},
                                         {76, 128, 32},
                                         {77, 400, 48},
                                         // rank 1: character 0, familiar 1, difficulty 0
                                         {63, 320, 96},
                                         {64, 320, 96},
                                         {69, 512, 96},
                                         {72, 440, 116},
                                         // rank 2: character 1, familiar 2, difficulty 1
                                         {63, 320, 176},
                                         {65, 320, 176},
                                         {70, 512, 176},
                                         {73, 440, 196},
                                         // rank 3: character 2, familiar 3, difficulty 2
                                         {63, 320, 256},
                                         {66, 320, 256},
                                         {71, 512, 256},
                                         {74, 440, 276},
                                         // rank 4: character 3, familiar 4 (none), difficulty 3 (none)
                                         {63, 320, 336},
                                         {67, 320, 336},
                                         // rank 5: character 4 (none), familiar 0, difficulty 0
                                         {63, 320, 416},
                                         {68, 512, 416},
                                         {72, 440, 436}};
  // The count is asserted first, since the loop indexes both lists.
  ASSERT_EQ(pictures.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(pictures[i], expected[i]) << "picture " << i;

  const std::vector<std::string> words = Words();
  // Five rows of five texts: ordinal ending, rank number, "POINT", score and name. Row r starts at
  // index 5 * r, so 10 is the third row and 20 the fifth.
  ASSERT_EQ(words.size(), 25u);
  EXPECT_EQ(std::vector<std::string>(words.begin(), words.begin() + 5),
            (std::vector<std::string>{"ST", "1", "POINT", "00001234567", "T0EA"}));
  EXPECT_EQ(words[10], "RD");
  EXPECT_EQ(words[11], "3");
  EXPECT_EQ(words[20], "TH");

  const auto texts = world.Texts();
  struct Look {
    float x, y;
    uint16_t base;
    float scale;
    uint32_t color;
  };
  // One look for each text of the first row, in the order in which the texts are made.
  const Look looks[5] = {{64, 76, 50, 0.8f, 0xAAAAFF},
                         {32, 76, 50, 0.8f, 0xFFFFFF},
                         {384, 96, 100, 0.6f, 0xAAAAFF},
                         {128, 96, 100, 0.8f, 0xFFFFFF},
                         {128, 76, 100, 0.8f, 0xAAAAFF}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(words[i]);
    EXPECT_EQ(texts[i]->x, looks[i].x);
    EXPECT_EQ(texts[i]->y, looks[i].y);
    EXPECT_EQ(texts[i]->glyphBase, looks[i].base);
    EXPECT_EQ(texts[i]->scaleY, looks[i].scale);
    EXPECT_EQ(texts[i]->color, looks[i].color);
    EXPECT_EQ(texts[i]->textureSlot, 29);
    EXPECT_EQ(texts[i]->pitch, 22);
  }
}

// Page p shows table p / 2, even pages the ranks 1 to 5 and odd ones 6 to 10. Page 11 is thus
// table 5 from rank 6, with title picture 77 + 5 = 82. The seven tables make 14 pages, and the
// steps cross the wrap between 0 and 13 in both directions.
TEST_F(Ranking, PagesTurnThroughEveryTableAndWrap) {
  struct Step {
    KeyBits key;
    int page;
    int title;
    // Not the same for all tables: the titles of tables 3 and 5 stand one pixel lower.
    float titleY;
    std::string first;  // the first row's rank number and name
  };
  const Step steps[] = {
      {KEY_RIGHT, 1, 77, 48, "6 T0EF"},  {KEY_RIGHT, 2, 78, 48, "1 T1EA"},  {KEY_RIGHT, 3, 78, 48, "6 T1EF"},
      {KEY_RIGHT, 4, 79, 48, "1 T2EA"},  {KEY_RIGHT, 5, 79, 48, "6 T2EF"},  {KEY_RIGHT, 6, 80, 49, "1 T3EA"},
      {KEY_LEFT, 5, 79, 48, "6 T2EF"},   {KEY_LEFT, 4, 79, 48, "1 T2EA"},   {KEY_LEFT, 3, 78, 48, "6 T1EF"},
      {KEY_LEFT, 2, 78, 48, "1 T1EA"},   {KEY_LEFT, 1, 77, 48, "6 T0EF"},   {KEY_LEFT, 0, 77, 48, "1 T0EA"},
      {KEY_LEFT, 13, 83, 48, "6 T6EF"},  {KEY_LEFT, 12, 83, 48, "1 T6EA"},  {KEY_LEFT, 11, 82, 49, "6 T5EF"},
      {KEY_RIGHT, 12, 83, 48, "1 T6EA"}, {KEY_RIGHT, 13, 83, 48, "6 T6EF"}, {KEY_RIGHT, 0, 77, 48, "1 T0EA"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.page);
    world.Frame(s.key);
    EXPECT_TRUE(world.Effect(11));
    EXPECT_EQ(ranking->params.page, s.page);
    const auto pictures = Pictures();
    ASSERT_GE(pictures.size(), 3u);
    EXPECT_EQ(pictures[2], (Picture{s.title, 400, s.titleY}));
    const auto words = Words();
    // The old page must be gone in the very frame that builds the new one; otherwise 50 texts
    // would be found.
    ASSERT_EQ(words.size(), 25u) << "only the new page";
    EXPECT_EQ(words[1] + " " + words[4], s.first);
    // The second frame with the key down must not turn again, and the empty one after it lets the
    // next step count as a new press.
    world.Frame(s.key);
    EXPECT_FALSE(world.Effect(11)) << "a held key turns one page";
    world.Frame();
  }
}

TEST_F(Ranking, RankTenAndTheScoreDigits) {
  Press(KEY_RIGHT);
  const auto words = Words();
  // Index 20 begins the fifth row, which on page 1 is rank 10.
  EXPECT_EQ(words[20], "TH");
  EXPECT_EQ(words[21], "10");
  EXPECT_EQ(words[23], "00002225567") << "table 0, entry 9";
  EXPECT_EQ(words[24], "T0EJ");
}

TEST_F(Ranking, BothKeysInOneFrameStayOnThePage) {
  world.Frame(KEY_LEFT | KEY_RIGHT);
  EXPECT_EQ(ranking->params.page, 0);
  // A single set of texts shows that no second page was left on top of the first.
  EXPECT_EQ(Words().size(), 25u);
}

TEST_F(Ranking, CancelAfterTwentyFramesGoesBackToTheTitleMenu) {
  // The constructor has already run the two opening frames, so these are exactly the 20 in which
  // cancel is ignored.
  world.Frames(20, KEY_SHOT_REAR);
  EXPECT_TRUE(ref.Get()) << "cancel is not taken in the first 20 frames";
  EXPECT_FALSE(world.Effect(10));
  world.Frame(KEY_SHOT_REAR);  // a key held from the start acts in the 21st
  EXPECT_TRUE(world.Effect(10));
  EXPECT_TRUE(ref.IsDeleted());
  EXPECT_TRUE(Pictures().empty());
  EXPECT_TRUE(world.Texts().empty());
  // One task at this priority means that the title took the place of the ranking and does not
  // stand beside it.
  ASSERT_EQ(world.CountAt(PRI_SCREEN), 1u);
  // With the pictures and texts removed, the title is expected at the head of the task list; the
  // cast gives null if another task is there.
  auto* title = dynamic_cast<CTitleTask*>(world.controller.tasks.front());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->priority, PRI_SCREEN);
}

// No score file is written or loaded here, so the page shows the tables the score data starts
// with: 10000 points for rank 1 and 8000 for rank 5, padded to eleven digits.
TEST(RankingDefaults, AMissingScoreFileShowsTheDefaultTables) {
  OverlayWorld world(TitleData());
  world.Add(new CRankingTask(RankingParams{}), PRI_SCREEN);
  world.Frames(2);
  std::vector<std::string> words;
  for (const WordLine* line : world.Texts()) words.emplace_back(line->text);
  ASSERT_EQ(words.size(), 25u);
  EXPECT_EQ(words[3], "00000010000");
  EXPECT_EQ(words[4], "SORA");
  EXPECT_EQ(words[23], "00000008000");
  EXPECT_EQ(words[24], "TIRCA");
}

}  // namespace
