// The score file writer and reader of the tools, their text form and the scorefile command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "score/CScoreData.h"
#include "tests/score/ScoreFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using q7test::ReadFile;
using q7test::ScopedTempDir;
using q7test::WriteFile;

// Compares the stored bytes, so a float must come back bit for bit and reserved bytes count too.
bool SameContents(const ScoreFileContents& a, const ScoreFileContents& b) {
  return std::memcmp(&a.progress, &b.progress, sizeof a.progress) == 0 &&
         std::memcmp(a.tables.data(), b.tables.data(), sizeof a.tables) == 0;
}

// A text with every kind of field: escapes in names, reserved bytes, extreme numbers.
std::string SampleText() {
  ScoreFileContents c = scorefix::DistinctTables();
  // Written as a subtraction because 2147483648 does not fit in an int, so its negation would not
  // be an int constant.
  c.progress.counters[0] = -2147483647 - 1;
  ScoreEntry& odd = c.tables[2].entries[4];
  // The name holds a quote, a backslash, two bytes above 0x7F and a control byte, each of which
  // has to be escaped in the text form.
  std::strcpy(odd.name, "a \"q\" \\ \x82\xA0\x01");
  odd.score = INT64_MIN;
  odd.fpsAverage = 59.94f;
  // A nonzero last reserved byte forces the text form to carry the reserved bytes.
  odd.reserved[15] = 0xAB;
  c.tables[7].entries[10].score = INT64_MAX;
  return ScoreFileToText(c);
}

TEST(ScoreFileTool, TextAndFileRoundTrip) {
  const std::string text = SampleText();
  ScoreFileContents parsed;
  std::string error;
  ASSERT_TRUE(ParseScoreText(text, parsed, error)) << error;
  EXPECT_EQ(ScoreFileToText(parsed), text);
  EXPECT_NE(text.find("\"a \\\"q\\\" \\\\ \\x82\\xA0\\x01\""), std::string::npos) << text;
  // Nine significant digits are enough to restore any 32-bit float exactly, so 59.94f is written
  // as its nearest stored value.
  EXPECT_NE(text.find(" 59.9399986 "), std::string::npos);

  const std::string bytes = BuildScoreFile(parsed);
  ASSERT_EQ(bytes.size(), 6464u);
  ScoreFileContents read;
  ASSERT_TRUE(ReadScoreFile(bytes, read, error)) << error;
  EXPECT_TRUE(SameContents(read, parsed));
  EXPECT_EQ(BuildScoreFile(read), bytes);
}

TEST(ScoreFileTool, ReaderRefusesWhatTheGameWouldNotTake) {
  const std::string good = BuildScoreFile(scorefix::DistinctTables());
  std::string shortFile = good.substr(0, 6463);
  std::string flipped = good;
  // The flip is made in the finished file without a new checksum, so the checksum no longer
  // matches.
  flipped[1000] ^= 0x01;
  std::string badOffset = BuildScoreImage(scorefix::DistinctTables());
  // A table at 6000 would end at 6792, beyond the 6464 bytes of the file. The checksum is stored
  // again below so that the reader gets as far as the offset check.
  const uint32_t far = 6000;
  std::memcpy(badOffset.data() + 12, &far, 4);
  StoreScoreChecksum(badOffset);
  ScrambleScoreFile(badOffset);
  const std::pair<std::string, std::string> cases[] = {
      {shortFile, "6463"}, {flipped, "checksum"}, {badOffset, "table 0 offset"}};
  for (const auto& [bytes, why] : cases) {
    ScoreFileContents contents;
    std::string error;
    EXPECT_FALSE(ReadScoreFile(bytes, contents, error));
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

TEST(ScoreFileTool, TextErrorsNameTheLine) {
  const std::string text = SampleText();
  const size_t table3 = text.find("table 3\n");
  const size_t firstEntry = text.find("entry ");
  // Each case breaks the good text in one place and names a fragment of the expected message.
  // Cutting before table 3 leaves three tables; dropping the first entry line leaves its table
  // with 10 entries; an entry appended at the end is the 12th of table 7. A name of 32 bytes is
  // one too long, and "00" gives one reserved byte where 16 are needed.
  const std::pair<std::string, std::string> cases[] = {
      {text.substr(0, table3), "tables 0 to 7"},
      {text.substr(0, firstEntry) + text.substr(text.find('\n', firstEntry) + 1), "11 entries"},
      {"junk\n" + text, "line 1: unknown line"},
      {text + "entry 1 0 0 0 60 0 \"X\"\n", "past its 11th"},
      {text.substr(0, firstEntry) + "entry 1 0 0 0 60 0 NAME\n" + text.substr(firstEntry), "quoted"},
      {text.substr(0, firstEntry) + "entry 1 70000 0 0 60 0 \"N\"\n" + text.substr(firstEntry), "bad number"},
      {text.substr(0, firstEntry) + "entry 1 0 0 0 60 0 \"" + std::string(32, 'N') + "\"\n" +
           text.substr(firstEntry),
       "31 bytes"},
      {text.substr(0, firstEntry) + "entry 1 0 0 0 60 0 \"N\" 00\n" + text.substr(firstEntry), "32 hex"},
  };
  for (const auto& [input, why] : cases) {
    ScoreFileContents contents;
    std::string error;
    EXPECT_FALSE(ParseScoreText(input, contents, error)) << why;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

TEST(ScoreFileTool, CommandDumpsWhatTheGameWritesAndBuildsWhatItReads) {
  ScopedTempDir dir;
  CScoreData game;
  // This creates KST2SC.DAT with the defaults in the fresh directory. The tool is started from the
  // same current directory, so its relative names reach the same files.
  ASSERT_TRUE(game.Load("KST2SC.DAT"));
  const std::string tool = std::string(Q7_TOOLS_DIR) + "/scorefile";
  ASSERT_EQ(std::system((tool + " dump KST2SC.DAT defaults.txt").c_str()), 0);
  EXPECT_EQ(ReadFile(dir.File("defaults.txt")), ScoreFileToText(scorefix::DefaultTables()));

  WriteFile(dir.File("sample.txt"), SampleText());
  ASSERT_EQ(std::system((tool + " build sample.txt KST2SC.DAT").c_str()), 0);
  CScoreData again;
  ASSERT_TRUE(again.Load("KST2SC.DAT"));
  // The lowest possible score is in the sample but not in the defaults, so it proves that the game
  // accepted the tool's file rather than falling back.
  EXPECT_EQ(again.GetEntry(2, 4).score, INT64_MIN);
  EXPECT_EQ(again.GetEntry(2, 4).reserved[15], 0xAB);
  again.Save("copy.DAT");
  EXPECT_EQ(ReadFile(dir.File("copy.DAT")), ReadFile(dir.File("KST2SC.DAT")));

  // A missing input and an incomplete text must both give a nonzero status; their messages are
  // discarded to keep the test output short.
  EXPECT_NE(std::system((tool + " dump missing.DAT 2>/dev/null").c_str()), 0);
  WriteFile(dir.File("broken.txt"), "progress 1\n");
  EXPECT_NE(std::system((tool + " build broken.txt x.DAT 2>/dev/null").c_str()), 0);
}

}  // namespace
