// Stage data files: reading the records, rejecting files whose records lie outside them, loading
// through the pack reader, and the timeline assembler's round trip.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "stage/data/CStageData.h"
#include "tests/support/TempDir.h"
#include "tools/lib/PackWriter.h"
#include "tools/lib/StageAsm.h"

namespace {

// Turns timeline text into records and file images and checks that reading them back loses
// nothing. The assembler makes records or a whole image from the text, and CStageData or the
// disassembler reads the bytes again. An image has a 16-byte header, with the record count at byte
// 8 and the record offset at byte 12, and then records of 68 bytes: frame, command and 15 operands
// of 4 bytes each. The order of the records in this sample matters, since a test picks them by
// index.
const char* const SAMPLE =
    "# a small stage\n"
    "0 CreateBackground\n"
    "0 AddBgObject 0 3 0.0 1.5 -2.0 0.0 1024.0 0.0 1.0 1.0 1.0 2 7 0 1\n"
    "0 OpenMusic 6\n"
    "0 PlayMusic\n"
    "10 SpawnCharacter 12 100.5 -40.0 2048 0.0 -1 -1.0\n"
    "10 SpawnCharacter 12 0x7FC00001 -0.0 0 0.0 -1 1e-07\n"  // a NaN and a negative zero kept bit for bit
    "20 MoveCamera 1 0.0 1.0 0.0 60\n"
    "30 EventMessage 3 320.0 400.0 0 0x00FFFFFF\n"
    "40 SetFogColor 0 0x80FFFFFF\n"
    "50 SignalCharacters 12 5 op14=-9\n"
    "60 Cmd40 op0=7\n"  // no handler: a raw record for corrupt-data tests
    "17999 Halt\n";

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A view without ownership: the string has to outlive it and must not be resized while it is in
// use.
std::span<const uint8_t> Span(const std::string& s) {
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Reports a failure with the assembler's message but still returns, as a gtest ASSERT cannot be
// used in a function with a result.
std::vector<StageCommand> Assemble(const std::string& text) {
  std::vector<StageCommand> commands;
  std::string error;
  EXPECT_TRUE(AssembleStageData(text, &commands, &error)) << error;
  return commands;
}

// Overwrites four bytes in place, lowest byte first, so 20 becomes 14 00 00 00 in hex. The image
// must already reach at least to at + 4.
void PutU32(std::string& image, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(StageData, ParseReadsTheRecordsFromTheHeadersOffset) {
  std::vector<StageCommand> written = Assemble(SAMPLE);
  // Records placed after a gap, as the header allows.
  std::string image = Bytes(WriteStageData(written));
  // Four extra bytes push the records from 16 to 20, and the header's offset is changed to match.
  // A reader that assumed 16 would take the gap for a frame number.
  image.insert(16, "GAP-");
  PutU32(image, 12, 20);
  CStageData data;
  ASSERT_TRUE(data.Parse(Span(image)));
  ASSERT_EQ(data.commands.size(), written.size());
  // Compared as bytes because the sample holds a NaN, which is unequal to itself, and a negative
  // zero, which equals a positive one.
  EXPECT_EQ(std::memcmp(data.commands.data(), written.data(), written.size() * sizeof(StageCommand)), 0);
  EXPECT_EQ(data.commands[4].frame, 10u);
  EXPECT_EQ(data.commands[4].command, static_cast<uint32_t>(StageCommandId::SpawnCharacter));
  EXPECT_EQ(data.commands[4].F(1), 100.5f);
  EXPECT_EQ(data.commands[4].I(3), 2048);
  // The sample names op14 directly, the last of the 15 operands, so this also covers the end of a
  // record.
  EXPECT_EQ(data.commands[9].I(14), -9);
  EXPECT_EQ(&data.Command(2), &data.commands[2]);
}

// The good image has 16 + 2 * 68 = 152 bytes. Three records would need 220. An offset of
// 0xFFFFFFF0 plus one record gives 52 in 32 bits, which looks as if it fitted, so the range check
// must not wrap. An offset of 153 is refused even with no records to read, while 152, the exact
// end, is accepted further down.
TEST(StageData, CorruptFilesAreRejectedAndKeepTheOldTimeline) {
  const std::string good = Bytes(WriteStageData(Assemble("5 DisableShots\n6 EnableShots\n")));
  struct Case {
    const char* what;
    uint32_t count;
    uint32_t offset;
    size_t size;
  } cases[] = {
      {"header cut short", 2, 16, 15},
      {"last record one byte short", 2, 16, 16 + 2 * 68 - 1},
      {"count beyond the file", 3, 16, good.size()},
      {"count that overflows 32 bits", 0xFFFFFFFFu, 16, good.size()},
      {"offset beyond the file", 0, static_cast<uint32_t>(good.size()) + 1, good.size()},
      {"offset that wraps", 1, 0xFFFFFFF0u, good.size()},
  };
  for (const Case& c : cases) {
    std::string image = good;
    PutU32(image, 8, c.count);
    PutU32(image, 12, c.offset);
    // Cut after the header is patched, because the shortest case keeps just 15 bytes and would
    // leave no room for the offset field.
    image.resize(c.size);
    CStageData data;
    // An old timeline is put in first, so that a failed Parse can be seen to leave it alone.
    data.commands = Assemble("1 StageClear\n");
    EXPECT_FALSE(data.Parse(Span(image))) << c.what;
    ASSERT_EQ(data.commands.size(), 1u) << c.what;
    EXPECT_EQ(data.commands[0].command, static_cast<uint32_t>(StageCommandId::StageClear)) << c.what;
  }
  // Edges that are fine: no records at the very end, records ending exactly at the end.
  std::string empty = good;
  PutU32(empty, 8, 0);
  PutU32(empty, 12, static_cast<uint32_t>(good.size()));
  CStageData data;
  data.commands = Assemble("1 StageClear\n");
  EXPECT_TRUE(data.Parse(Span(empty)));
  EXPECT_TRUE(data.commands.empty());
  EXPECT_TRUE(data.Parse(Span(good)));
  EXPECT_EQ(data.commands.size(), 2u);
}

TEST(StageData, LoadThroughThePackReader) {
  q7test::ScopedTempDir dir;
  const std::string loose = Bytes(WriteStageData(Assemble("1 DisableShots\n")));
  const std::string packed = Bytes(WriteStageData(Assemble("2 EnableShots\n3 GoToTitle\n")));
  std::string error;
  // Stage 2 exists only in the pack and stage 1 only as a loose file, so the two loads cover both
  // sources. The five bytes of stage 3 are less than a header.
  ASSERT_TRUE(WritePackArchive("pak.da1", {{"stage02.stg", packed}, {"stage03.stg", "short"}}, error)) << error;
  q7test::WriteFile(dir.File("stage01.stg"), loose);

  CStageData data;
  ASSERT_TRUE(data.Load("stage01.stg", "pak"));
  ASSERT_EQ(data.commands.size(), 1u);
  ASSERT_TRUE(data.Load("stage02.stg", "pak"));
  ASSERT_EQ(data.commands.size(), 2u);
  EXPECT_EQ(data.commands[1].command, static_cast<uint32_t>(StageCommandId::GoToTitle));
  EXPECT_FALSE(data.Load("stage03.stg", "pak"));  // cut short
  EXPECT_FALSE(data.Load("stage04.stg", "pak"));  // missing
  // Still the two records of stage 2: neither failed load has touched them.
  EXPECT_EQ(data.commands.size(), 2u);
  EXPECT_TRUE(data.lock.TryEnter());  // released on every path
  data.lock.Leave();
}

// Images are compared, not texts, since the disassembler writes some numbers in another form than
// the sample does.
TEST(StageAsm, DisassemblyAssemblesBackToTheSameImage) {
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(AssembleStageDataImage(SAMPLE, &image, &error)) << error;
  std::string text;
  ASSERT_TRUE(DisassembleStageDataImage(image, &text, &error)) << error;
  std::vector<uint8_t> again;
  ASSERT_TRUE(AssembleStageDataImage(text, &again, &error)) << error << "\n" << text;
  EXPECT_EQ(again, image);
  // NaN and negative zero come back as hex bit patterns. 1e-07 gets nine significant digits,
  // enough to restore a 32-bit float exactly.
  EXPECT_NE(text.find("10 SpawnCharacter 12 0x7FC00001 0x80000000 0 0.0 -1 1.00000001e-07"), std::string::npos)
      << text;
  EXPECT_NE(text.find("30 EventMessage 3 320.0 400.0 0 0x00FFFFFF"), std::string::npos) << text;
  EXPECT_NE(text.find("60 Cmd40 op0=7"), std::string::npos) << text;
  EXPECT_FALSE(DisassembleStageDataImage(std::vector<uint8_t>(image.begin(), image.end() - 1), &text, &error));
}

TEST(StageAsm, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"0 Spawn 1\n", "line 1: unknown command Spawn"},
      {"\n0 OpenMusic 1 2\n", "line 2: too many operands"},
      {"x Halt\n", "line 1: bad frame x"},
      {"0 SetFogRange 0 fast 1.0\n", "line 1: bad operand fast"},
      {"0 Halt op15=1\n", "line 1: bad operand index in op15=1"},
      {"0 OpenMusic 0x100000000\n", "line 1: bad operand 0x100000000"},
      {"7\n", "line 1: a record needs a frame and a command"},
  };
  for (const Case& c : cases) {
    std::vector<StageCommand> commands;
    std::string error;
    EXPECT_FALSE(AssembleStageData(c.text, &commands, &error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

TEST(StageAsm, CommandWritesWhatTheLibraryWrites) {
  // The tool is given bare file names, which relies on this directory being the current one while
  // the test runs.
  q7test::ScopedTempDir dir;
  q7test::WriteFile(dir.File("in.txt"), SAMPLE);
  const std::string tool = std::string(Q7_TOOLS_DIR) + "/stageasm";
  ASSERT_EQ(std::system((tool + " asm in.txt out.stg").c_str()), 0);
  ASSERT_EQ(std::system((tool + " disasm out.stg back.txt").c_str()), 0);
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(AssembleStageDataImage(SAMPLE, &image, &error));
  EXPECT_EQ(q7test::ReadFile(dir.File("out.stg")), Bytes(image));
  EXPECT_NE(q7test::ReadFile(dir.File("back.txt")).find("0 OpenMusic 6"), std::string::npos);
  // A missing input has to show in the exit status; the shell drops the message.
  EXPECT_NE(std::system((tool + " asm missing.txt x.stg 2>/dev/null").c_str()), 0);
}

}  // namespace
