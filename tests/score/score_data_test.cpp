// The score file and the high-score tables: real files written into a fresh directory and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "score/CScoreData.h"
#include "score/ScoreFileFormat.h"
#include "tests/score/ScoreFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using q7test::ReadFile;
using q7test::ScopedTempDir;
using q7test::WriteFile;

const char* const SCORE_FILE = "KST2SC.DAT";

// Compares raw bytes, so the name's bytes after its terminator and the reserved bytes count as
// well. Two entries that read alike but differ in leftover bytes are unequal.
bool SameEntry(const ScoreEntry& a, const ScoreEntry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every table and the progress record of the object equal those of the contents.
void ExpectHolds(CScoreData& data, const ScoreFileContents& want) {
  // The progress record is compared as raw bytes too, so each counter must match exactly.
  EXPECT_EQ(std::memcmp(&data.GetProgressRecord(), &want.progress, sizeof want.progress), 0);
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) {
    for (int i = 0; i < SCORE_TABLE_ENTRIES; ++i) {
      EXPECT_TRUE(SameEntry(data.GetEntry(t, i), want.tables[t].entries[i])) << "table " << t << " entry " << i;
    }
  }
}

// The order in which directory_iterator yields names is unspecified, so they are sorted before
// being compared with a fixed list.
std::vector<std::string> DirectoryNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The directory must be made before the CScoreData, because the object resolves file names in the
// directory that was current at its construction. With no file there, Load writes the defaults and
// still returns true.
TEST(ScoreData, MissingFileIsCreatedWithTheDefaultTables) {
  ScopedTempDir dir;
  CScoreData data;
  EXPECT_TRUE(data.Load(SCORE_FILE));

  const std::string bytes = ReadFile(dir.File(SCORE_FILE));
  // 64 header bytes, 52 bytes of progress, 8 tables of 792 bytes, a 4-byte checksum and 8 trailing
  // zero bytes: 64 + 52 + 6336 + 4 + 8 = 6464.
  ASSERT_EQ(bytes.size(), 6464u);
  EXPECT_EQ(bytes, BuildScoreFile(scorefix::DefaultTables()));
  EXPECT_EQ(bytes.find("SORA"), std::string::npos) << "the file is scrambled";

  std::string image = bytes;
  // Scrambling is its own inverse: applied to the scrambled file, it gives back the plain image
  // whose fields are checked below.
  ScrambleScoreFile(image);
  // The length is passed explicitly because the literal contains zero bytes, at the first of which
  // a plain C string would end.
  EXPECT_EQ(image.substr(0, 8), std::string("Q7S\0\1\0\0\0", 8));
  // The progress record starts at 64 and table t at 116 + 792 * t, a table being 11 entries of 72
  // bytes. The nine words fill bytes 8 to 43, and the rest of the header up to byte 64 is zero.
  const uint32_t offsets[9] = {64, 116, 908, 1700, 2492, 3284, 4076, 4868, 5660};
  EXPECT_EQ(std::memcmp(image.data() + 8, offsets, sizeof offsets), 0);
  EXPECT_EQ(image.substr(44, 20), std::string(20, '\0'));
  EXPECT_EQ(image.substr(6456), std::string(8, '\0'));

  // Read back by a second object: the ranking shows 10000, 9500, ... with the default names.
  CScoreData again;
  EXPECT_TRUE(again.Load(SCORE_FILE));
  ExpectHolds(again, scorefix::DefaultTables());
  EXPECT_EQ(again.GetEntry(5, 0).score, 10000);
  EXPECT_EQ(again.GetEntry(5, 9).score, 5500);
  EXPECT_STREQ(again.GetEntry(5, 9).name, "LINON");
  // Loading a good file does not rewrite it, and neither creating nor reading the file has written
  // a log line.
  EXPECT_EQ(ReadFile(dir.File(SCORE_FILE)), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir.File("KST2.LOG")));
}

// The order of the three declarations is the test: the object is made between the two directories,
// so the second one is current when Load runs, yet the file has to appear in the first.
TEST(ScoreData, FileIsNamedInTheDirectoryCurrentWhenTheObjectWasMade) {
  ScopedTempDir home;
  CScoreData data;
  ScopedTempDir elsewhere;
  EXPECT_TRUE(data.Load(SCORE_FILE));
  EXPECT_EQ(ReadFile(home.File(SCORE_FILE)).size(), 6464u);
  EXPECT_FALSE(std::filesystem::exists(elsewhere.File(SCORE_FILE)));
}

// The size is checked for exact equality: an empty file, one byte too few, one byte too many and a
// doubled file (2 * 6464 = 12928) each end the process instead of bringing in the defaults.
TEST(ScoreData, FileOfAnotherSizeEndsTheProcessWithMinusOne) {
  const std::string good = BuildScoreFile(scorefix::DistinctTables());
  for (size_t size : {size_t{0}, size_t{6463}, size_t{6465}, size_t{12928}}) {
    ScopedTempDir dir;
    std::string bytes = good;
    bytes.resize(size, '\0');
    WriteFile(dir.File(SCORE_FILE), bytes);
    // EXPECT_EXIT runs the block in a child process, so the exit does not end the test itself. An
    // exit code of -1 is seen as 255 because just its low 8 bits reach the parent, and the pattern
    // "^$" demands that nothing was printed to stderr.
    EXPECT_EXIT(
        {
          CScoreData data;
          data.Load(SCORE_FILE);
        },
        testing::ExitedWithCode(255), "^$")
        << size << " bytes";
    // The child worked on the same directory on disk, so a rewritten file or a log left by it
    // would be visible here.
    EXPECT_EQ(ReadFile(dir.File(SCORE_FILE)), bytes) << "the file is left as it was";
    EXPECT_FALSE(std::filesystem::exists(dir.File("KST2.LOG")));
  }
}

TEST(ScoreData, FileRoundTripsByteForByte) {
  ScopedTempDir dir;
  const ScoreFileContents fixture = scorefix::DistinctTables();
  const std::string bytes = BuildScoreFile(fixture);
  WriteFile(dir.File(SCORE_FILE), bytes);

  CScoreData data;
  EXPECT_TRUE(data.Load(SCORE_FILE));
  ExpectHolds(data, fixture);
  // The file is removed first, so the bytes compared below can only come from Save and not from
  // the file written by the test.
  std::filesystem::remove(dir.File(SCORE_FILE));
  EXPECT_TRUE(data.Save(SCORE_FILE));
  EXPECT_EQ(ReadFile(dir.File(SCORE_FILE)), bytes);
}

// One edit of the unscrambled image of a fixture file.
struct Damage {
  const char* what;
  size_t offset;
  uint32_t value;      // XORed into the byte, or stored as a 32-bit word when word is set
  bool word;
  bool fixChecksum;    // store the checksum of the edited image
  bool detected;       // the defaults are loaded
};

TEST(ScoreData, ChecksumAndOffsetsGuardTheFile) {
  // Table 7 runs from 5660 to 6452, but the checksum covers bytes up to 6447, so the last four
  // bytes of that table can change unnoticed, as can the trailing bytes after the checksum. The
  // magic is covered by the checksum but not compared with a fixed value, so a changed one passes
  // once the checksum is fixed. The offset of table t is stored at 12 + 4 * t. 0xFFFFFFF0 + 792
  // would wrap to 776 in 32-bit arithmetic and look valid, so the bounds check must not wrap.
  const Damage cases[] = {
      {"score byte of table 0", 116, 0x01, false, false, true},
      {"name byte of table 3", 2492 + 72 * 4 + 9, 0x20, false, false, true},
      {"progress counter", 64 + 4 * 5, 0x80, false, false, true},
      {"magic", 0, 0x01, false, false, true},
      {"first covered byte of a table 7 entry", 5660 + 792 - 72, 0x01, false, false, true},
      {"last covered byte", 6447, 0x01, false, false, true},
      {"stored checksum", 6452, 0x01, false, false, true},
      {"last four bytes of table 7", 6448, 0x5A, false, false, false},
      {"byte 6451", 6451, 0xFF, false, false, false},
      {"trailing zero byte", 6463, 0x01, false, false, false},
      {"magic and version, checksum fixed", 0, 0x01020304, true, true, false},
      {"table 7 offset far outside", 12 + 4 * 7, 0xFFFFFFF0u, true, true, true},
      {"table 7 offset leaves no checksum", 12 + 4 * 7, 6464 - 792, true, true, true},
      {"progress offset past the end", 8, 6460, true, true, true},
      {"table 2 offset one past the last whole table", 12 + 4 * 2, 6464 - 791, true, true, true},
  };
  const ScoreFileContents fixture = scorefix::DistinctTables();
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    std::string image = BuildScoreImage(fixture);
    if (c.word) {
      std::memcpy(image.data() + c.offset, &c.value, 4);
    } else {
      image[c.offset] = static_cast<char>(static_cast<uint8_t>(image[c.offset]) ^ c.value);
    }
    // The checksum is stored after the edit and before scrambling, since it is taken over the
    // plain image. Fixing it lets the offset cases reach the bounds check instead of failing on
    // the checksum.
    if (c.fixChecksum) StoreScoreChecksum(image);
    ScrambleScoreFile(image);
    WriteFile(dir.File(SCORE_FILE), image);

    CScoreData data;
    EXPECT_TRUE(data.Load(SCORE_FILE));
    if (c.detected) {
      ExpectHolds(data, scorefix::DefaultTables());
    } else {
      // Just scores are compared here, because an undetected edit may sit in the entry itself:
      // bytes 6448 to 6451 are the last four reserved bytes of entry 10 in table 7.
      EXPECT_EQ(data.GetEntry(0, 0).score, fixture.tables[0].entries[0].score);
      EXPECT_EQ(data.GetEntry(7, 10).score, fixture.tables[7].entries[10].score);
    }
    // Falling back to the defaults changes memory only; a damaged file stays on disk until
    // something is saved over it.
    EXPECT_EQ(ReadFile(dir.File(SCORE_FILE)), image) << "the file on disk is left unchanged";
  }
}

TEST(ScoreData, ChecksumCatchesAnyChangedByteAndSwappedNeighbours) {
  std::string image = BuildScoreImage(scorefix::DistinctTables());
  // The image is captured by reference, so each call sums the bytes as they are at that moment.
  const auto sum = [&] { return ScoreChecksum(reinterpret_cast<const uint8_t*>(image.data()), SCORE_CHECKSUM_END); };
  const uint32_t good = sum();
  for (size_t i = 0; i < SCORE_CHECKSUM_END; ++i) {
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      image[i] = static_cast<char>(image[i] ^ flip);
      ASSERT_NE(sum(), good) << "offset " << i << " xor " << int{flip};
      // The same XOR a second time restores the byte, so each flip is tested alone against the
      // good image.
      image[i] = static_cast<char>(image[i] ^ flip);
    }
  }
  // Neighbours have different weights: swapping two different bytes is caught.
  std::swap(image[116], image[117]);
  // Swapping equal bytes would prove nothing, so they are first shown to differ: entry 0 of table
  // 0 scores 100000, which is 0x186A0, and its two lowest bytes are 0xA0 and 0x86.
  ASSERT_NE(image[116], image[117]);
  EXPECT_NE(sum(), good);
}

// Tables are found through the header and not at fixed positions. Two tables may therefore share
// the same bytes, and each then gets its own copy of the entries.
TEST(ScoreData, OffsetsAreTakenFromTheHeader) {
  ScopedTempDir dir;
  const ScoreFileContents fixture = scorefix::DistinctTables();
  std::string image = BuildScoreImage(fixture);
  const uint32_t table5 = 4076;
  std::memcpy(image.data() + 12, &table5, 4);  // table 0 read from table 5's bytes
  // Entry 10 of table 7 starts at 5660 + 10 * 72 = 6380, and its 16 reserved bytes at 6380 + 56 =
  // 6436, so byte 6448 is reserved[12].
  image[6448] = 0x11;                           // outside the checksum: carried into table 7's last entry
  StoreScoreChecksum(image);
  ScrambleScoreFile(image);
  WriteFile(dir.File(SCORE_FILE), image);

  CScoreData data;
  EXPECT_TRUE(data.Load(SCORE_FILE));
  EXPECT_TRUE(SameEntry(data.GetEntry(0, 3), fixture.tables[5].entries[3]));
  EXPECT_TRUE(SameEntry(data.GetEntry(5, 3), fixture.tables[5].entries[3]));
  EXPECT_EQ(data.GetEntry(7, 10).reserved[12], 0x11);
}

TEST(ScoreData, DamagedFileIsReplacedByTheDefaultsAndTheNewEntryOnTheNextSave) {
  ScopedTempDir dir;
  std::string image = BuildScoreImage(scorefix::DistinctTables());
  // Byte 300 lies within table 0 and is covered by the checksum. The checksum is not stored again
  // afterwards, so Load finds the damage and takes the defaults.
  image[300] ^= 0x04;
  ScrambleScoreFile(image);
  WriteFile(dir.File(SCORE_FILE), image);

  CScoreData data;
  data.Load(SCORE_FILE);
  data.SetCurrentRecord(scorefix::Entry(7777));
  // The defaults run 10000, 9500, 9000, 8500, 8000, 7500, so 7777 first beats entry 5.
  ASSERT_EQ(data.GetRankPosition(0, 0), 5);
  data.InsertCurrentRecord("NEW", 0);
  EXPECT_TRUE(data.Save(SCORE_FILE));

  ScoreFileContents want = scorefix::DefaultTables();
  auto& entries = want.tables[0].entries;
  // Entries 5 to 9 move to 6 to 10, and the old entry 10 is overwritten. The ranges overlap with
  // the destination higher up, so the copy has to run from the back; a forward copy would repeat
  // entry 5.
  std::copy_backward(entries.begin() + 5, entries.begin() + 10, entries.begin() + 11);
  entries[5] = scorefix::Entry(7777, "NEW");
  EXPECT_EQ(ReadFile(dir.File(SCORE_FILE)), BuildScoreFile(want));
}

struct RankCase {
  int64_t score;
  uint8_t playMode;
  int32_t stageIndex;
  int32_t position;
};

TEST(ScoreData, RankPositionInTheTableOfEachPlayModeAndStage) {
  // Table t holds (t + 1) * 100000 - i * 1000 for entries i = 0 to 10.
  const RankCase cases[] = {
      {100001, 0, 0, 0},   {100000, 0, 0, 1},   {91001, 0, 0, 9},     {91000, 0, 0, -1},
      {90500, 0, 0, -1},   {95500, 0, 4, 5},    {199500, 1, 0, 1},    {495500, 1, 3, 5},
      {700001, 1, 5, 0},   {690999, 1, 5, -1},  {2000000, 1, 6, -1},  {2000000, 1, -1, -1},
      {791500, 2, 0, 9},   {800000, 2, 3, 1},   {2000000, 3, 0, -1},  {2000000, 255, 0, -1},
      {0, 0, 0, -1},       {-5, 2, 0, -1},
  };
  ScopedTempDir dir;
  WriteFile(dir.File(SCORE_FILE), BuildScoreFile(scorefix::DistinctTables()));
  CScoreData data;
  ASSERT_TRUE(data.Load(SCORE_FILE));
  for (const RankCase& c : cases) {
    // SetCurrentRecord keeps the better of two scores, so without clearing, a high score from an
    // earlier case would still be ranked in a later one.
    data.ClearCurrentRecord();
    data.SetCurrentRecord(scorefix::Entry(c.score));  // a score of 0 or less leaves the cleared record at 0
    EXPECT_EQ(data.GetRankPosition(c.playMode, c.stageIndex), c.position)
        << c.score << " mode " << int{c.playMode} << " stage " << c.stageIndex;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("KST2.LOG"))) << "no log line from GetRankPosition";
}

TEST(ScoreData, RankPositionAgainstTheDefaults) {
  ScopedTempDir dir;
  CScoreData data;
  data.Load(SCORE_FILE);
  // Entry 9 of the defaults scores 5500. Equalling it ranks nowhere, while one point more takes
  // position 9; the same rule at the top puts 10001 at 0 and 10000 at 1.
  for (auto [score, position] : {std::pair<int64_t, int32_t>{5500, -1}, {5501, 9}, {10001, 0}, {10000, 1}}) {
    data.ClearCurrentRecord();
    data.SetCurrentRecord(scorefix::Entry(score));
    EXPECT_EQ(data.GetRankPosition(0, 0), position) << score;
  }
}

TEST(ScoreData, CurrentRecordKeepsTheBestScoreOfThePlay) {
  ScopedTempDir dir;
  CScoreData data;
  data.Load(SCORE_FILE);  // the defaults

  // Two game overs and then an equal score: the first 120000 stays, with its own stage and character.
  data.SetCurrentRecord(scorefix::Entry(120000, "GIVEN", 0, 1));
  data.SetCurrentRecord(scorefix::Entry(90000, "", 1, 2));
  data.SetCurrentRecord(scorefix::Entry(120000, "", 2, 3));
  // The name handed to InsertCurrentRecord replaces the one inside the record, so "GIVEN" must not
  // appear in the table.
  data.InsertCurrentRecord("", 0);
  EXPECT_TRUE(SameEntry(data.GetEntry(0, 0), scorefix::Entry(120000, "", 0, 1)));

  // A later, higher score is taken whole; single-stage play of stage 3 reads table 4.
  WriteFile(dir.File("distinct.DAT"), BuildScoreFile(scorefix::DistinctTables()));
  data.Load("distinct.DAT");
  data.SetCurrentRecord(scorefix::Entry(496500, "", 3, 2));
  // Table 4 runs 500000, 499000, 498000, 497000, 496000, so 496500 goes in at position 4. Stage 4
  // reads table 5, whose entry 9 scores 591000, so the same record ranks nowhere there.
  EXPECT_EQ(data.GetRankPosition(1, 3), 4);
  EXPECT_EQ(data.GetRankPosition(1, 4), -1);
  data.InsertCurrentRecord("", 1);
  EXPECT_TRUE(SameEntry(data.GetEntry(4, 4), scorefix::Entry(496500, "", 3, 2)));

  // Cleared, the record is all zero and ranks nowhere.
  data.ClearCurrentRecord();
  EXPECT_EQ(data.GetRankPosition(0, 0), -1);
  // 100001 is less than the 496500 held before, so it is accepted only because the record was
  // cleared.
  data.SetCurrentRecord(scorefix::Entry(100001, "", 0));
  EXPECT_EQ(data.GetRankPosition(0, 0), 0);
}

TEST(ScoreData, InsertMovesEntriesDownAndDropsTheEleventh) {
  ScopedTempDir dir;
  const ScoreFileContents fixture = scorefix::DistinctTables();
  WriteFile(dir.File(SCORE_FILE), BuildScoreFile(fixture));
  CScoreData data;
  data.Load(SCORE_FILE);

  // Normal play, position 0: every entry moves down one place.
  data.SetCurrentRecord(scorefix::Entry(100001, "", 4));
  // The name has 36 characters. The first 31, "0" to "9" and "A" to "U", are kept.
  data.InsertCurrentRecord("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0);
  ScoreEntry first = scorefix::Entry(100001, "0123456789ABCDEFGHIJKLMNOPQRSTU", 4);
  EXPECT_TRUE(SameEntry(data.GetEntry(0, 0), first)) << "at most 31 characters of the name";
  for (int i = 1; i < SCORE_TABLE_ENTRIES; ++i) {
    EXPECT_TRUE(SameEntry(data.GetEntry(0, i), fixture.tables[0].entries[i - 1])) << i;
  }

  // Single-stage play goes by the record's own stage: stage 2 is table 3, at position 9.
  data.ClearCurrentRecord();
  // Table 3 has 391000 at entry 9, so 391500 just takes the last ranked position. The table comes
  // from the stage in the record, because InsertCurrentRecord receives a play mode but no stage.
  data.SetCurrentRecord(scorefix::Entry(391500, "", 2));
  data.InsertCurrentRecord("LAST", 1);
  EXPECT_EQ(data.GetEntry(3, 9).score, 391500);
  EXPECT_STREQ(data.GetEntry(3, 9).name, "LAST");
  EXPECT_TRUE(SameEntry(data.GetEntry(3, 10), fixture.tables[3].entries[9]));
  // Table 2 is the one a missing "+ 1" on the stage would hit, so it is checked to be untouched.
  EXPECT_TRUE(SameEntry(data.GetEntry(2, 9), fixture.tables[2].entries[9]));

  // A score that ranks nowhere changes nothing.
  data.ClearCurrentRecord();
  // The first insertion moved 92000 down to entry 9 and 91000 to entry 10, so another 91000 has no
  // ranked place.
  data.SetCurrentRecord(scorefix::Entry(91000, "", 0));
  data.InsertCurrentRecord("NONE", 0);
  EXPECT_TRUE(SameEntry(data.GetEntry(0, 10), fixture.tables[0].entries[9]));
  EXPECT_FALSE(std::filesystem::exists(dir.File("KST2.LOG")));

  // The insertions reach the file with the next save.
  EXPECT_TRUE(data.Save(SCORE_FILE));
  CScoreData again;
  again.Load(SCORE_FILE);
  EXPECT_TRUE(SameEntry(again.GetEntry(0, 0), first));
  EXPECT_EQ(again.GetEntry(3, 9).score, 391500);
}

TEST(ScoreData, TablesWithoutAPlayModeOrStageAreLogged) {
  const std::string stageLine = "CScoreData:ありえないスコア配列のポインタを取得しようとしました\r\n";
  const std::string modeLine = "CScoreData:ありえないゲームモードスコア配列のポインタを取得しようとしました\r\n";
  struct Case {
    uint8_t playMode;
    int32_t stageIndex;
    int table;  // -1: none
    // A null pointer means that no log line is expected.
    const std::string* line;
  };
  const Case cases[] = {
      {0, 0, 0, nullptr}, {0, 9, 0, nullptr},   {1, 0, 1, nullptr},     {1, 5, 6, nullptr},
      {2, 4, 7, nullptr}, {1, 6, -1, &stageLine}, {1, -1, -1, &stageLine}, {3, 0, -1, &modeLine},
      {200, 1, -1, &modeLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int{c.playMode} << " stage " << c.stageIndex);
    ScopedTempDir dir;
    CScoreData data;
    data.Load(SCORE_FILE);
    ScoreTable* table = data.GetTable(c.playMode, c.stageIndex);
    if (c.table < 0) {
      EXPECT_EQ(table, nullptr);
    } else {
      ASSERT_NE(table, nullptr);
      // Addresses are compared, not values: GetTable returns a pointer into the object's own
      // tables, so a change made through it changes the object.
      EXPECT_EQ(&table->entries[0], &data.GetEntry(c.table, 0));
    }
    EXPECT_EQ(ReadFile(dir.File("KST2.LOG")), c.line ? *c.line : "");

    if (c.table < 0) {
      // Inserting into a table that is not there writes the same line and changes nothing.
      std::filesystem::remove(dir.File("KST2.LOG"));
      // The score would top any of the default tables, so only the absent table can keep it out.
      // Stage -1 becomes 0xFFFFFFFF in the record's unsigned field and must still be refused.
      data.SetCurrentRecord(scorefix::Entry(1000000, "", static_cast<uint32_t>(c.stageIndex)));
      data.InsertCurrentRecord("X", c.playMode);
      EXPECT_EQ(ReadFile(dir.File("KST2.LOG")), *c.line);
      ExpectHolds(data, scorefix::DefaultTables());
    }
  }
}

TEST(ScoreData, FinishedGameCountersUnlockTheStageSelect) {
  ScopedTempDir dir;
  CScoreData data;
  data.Load(SCORE_FILE);
  EXPECT_FALSE(data.IsUnlocked());
  // The 52-byte progress record holds 13 counters. Only 3 to 6 unlock, and only when positive: a
  // test for "not zero" would wrongly accept -1.
  for (int counter = 0; counter < 13; ++counter) {
    for (int32_t value : {1, -1}) {
      data.SetDefaults();
      data.GetProgressRecord().counters[counter] = value;
      EXPECT_EQ(data.IsUnlocked(), value > 0 && counter >= 3 && counter <= 6) << counter << " = " << value;
    }
  }
  // The counters travel with the file.
  data.GetProgressRecord().counters[5] = 2;
  data.Save(SCORE_FILE);
  CScoreData again;
  again.Load(SCORE_FILE);
  EXPECT_TRUE(again.IsUnlocked());
  // The last round of the loop left counter 12 at -1, so its return from the file shows that
  // negative counters survive as well.
  EXPECT_EQ(again.GetProgressRecord().counters[12], -1);
}

TEST(ScoreData, SaveReplacesTheFileWholeAndLeavesNothingElse) {
  ScopedTempDir dir;
  WriteFile(dir.File(SCORE_FILE), BuildScoreFile(scorefix::DistinctTables()));
  CScoreData data;
  data.Load(SCORE_FILE);
  data.SetDefaults();
  EXPECT_TRUE(data.Save(SCORE_FILE));
  EXPECT_EQ(ReadFile(dir.File(SCORE_FILE)), BuildScoreFile(scorefix::DefaultTables()));
  // The exact listing also rules out a leftover temporary file and a log.
  EXPECT_EQ(DirectoryNames(dir.path()), std::vector<std::string>{SCORE_FILE});
}

TEST(ScoreData, FailedSaveKeepsWhatIsInPlaceAndTheTablesInMemory) {
  ScopedTempDir dir;
  WriteFile(dir.File("old.DAT"), BuildScoreFile(scorefix::DistinctTables()));
  CScoreData data;
  ASSERT_TRUE(data.Load("old.DAT"));

  // A directory where the file should go: the write fails and the directory keeps its content.
  std::filesystem::create_directory(dir.File(SCORE_FILE));
  WriteFile(dir.File(SCORE_FILE) + "/inside", "kept");
  EXPECT_FALSE(data.Save(SCORE_FILE));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File(SCORE_FILE)));
  EXPECT_EQ(ReadFile(dir.File(SCORE_FILE) + "/inside"), "kept");
  // Upper-case letters sort before lower-case ones, hence this order. Nothing half-written may
  // remain beside the two names.
  EXPECT_EQ(DirectoryNames(dir.path()), (std::vector<std::string>{SCORE_FILE, "old.DAT"}));
  ExpectHolds(data, scorefix::DistinctTables());

  // Loading through such a directory keeps the defaults in memory and reports no file.
  CScoreData other;
  // The file can be neither read nor created here, so Load returns false, unlike the case of a
  // missing file, where the defaults are written and it returns true.
  EXPECT_FALSE(other.Load(SCORE_FILE));
  ExpectHolds(other, scorefix::DefaultTables());
  EXPECT_EQ(ReadFile(dir.File(SCORE_FILE) + "/inside"), "kept");
}

}  // namespace
