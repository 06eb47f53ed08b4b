/*
 * Checks how CPackFile finds a named file, first as a loose file, then in the .da2 archive and
 * last in the .da1 archive, and how BuildPackArchive writes those archives. Most tests build
 * archive bytes in memory, write them to a temporary directory and load members back through
 * LoadText. Broken archives are made by cutting the bytes or by editing the directory, which has
 * to be unscrambled first and scrambled again afterwards. Further tests cover the extraction to
 * temporary files and the packwriter command.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CPackFile.h"
#include "core/PackScramble.h"
#include "tests/support/TempDir.h"
#include "tools/lib/PackWriter.h"

namespace {

namespace fs = std::filesystem;
using q7test::ReadFile;
using q7test::ScopedTempDir;
using q7test::WriteFile;

std::string Archive(const std::vector<PackMember>& members) {
  std::string bytes, error;
  // The writer's error text is printed on failure, so a bad test archive is not mistaken for a
  // fault in loading.
  EXPECT_TRUE(BuildPackArchive(members, bytes, error)) << error;
  return bytes;
}

// Applies an edit to the plain directory of an archive's bytes.
template <typename Edit>
std::string EditDirectory(std::string archive, uint32_t count, Edit edit) {
  auto* dir = reinterpret_cast<uint8_t*>(archive.data() + PACK_DIRECTORY_OFFSET);
  // Scrambling is an XOR with a table, so the same call first uncovers the directory and, after
  // the edit, covers it again. Both calls need the same length.
  PackScramble(dir, count * sizeof(PackEntry));
  edit(dir);
  PackScramble(dir, count * sizeof(PackEntry));
  return archive;
}

void PutU32(uint8_t* at, uint32_t value) {
  // Low byte first, as the directory stores its numbers: 0x7FFF is written as FF 7F 00 00.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string Loaded(const CPackFile& pack) {
  // A null data pointer must not reach the string constructor, so an empty pack gives an empty
  // string.
  return pack.data ? std::string(reinterpret_cast<const char*>(pack.data), pack.size) : std::string();
}

// The member's bytes, or "<none>" when Load fails (the buffer must then be empty).
std::string LoadText(const std::string& file) {
  CPackFile pack;
  if (!pack.Load(file, "pak")) {
    EXPECT_EQ(pack.data, nullptr);
    EXPECT_EQ(pack.size, 0u);
    return "<none>";
  }
  return Loaded(pack);
}

std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  // Steps by 7 modulo 256, which repeats only after 256 bytes, so shifted or misordered data does
  // not compare equal. Seed 1 gives 1, 8, 15 and so on.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed)) & 0xFF);
  return s;
}

// With a table of zeros, or of one repeated value, the scramble tests would prove little, so more
// than 200 of the other 255 entries must differ from the first.
TEST(PackScramble, TableIsNotTrivial) {
  EXPECT_NE(PACK_SCRAMBLE_TABLE[0], 0);
  int distinct = 0;
  for (int i = 1; i < 256; ++i) distinct += PACK_SCRAMBLE_TABLE[i] != PACK_SCRAMBLE_TABLE[0];
  EXPECT_GT(distinct, 200);
}

// Each name exists in one place fewer than the one before: a.bin in three, b.bin in two, c.bin in
// one, d.bin in none.
TEST(PackFile, LooseFileBeatsDa2BeatsDa1) {
  ScopedTempDir dir;
  WriteFile("pak.da2", Archive({{"a.bin", "from da2"}, {"b.bin", "b da2"}}));
  WriteFile("pak.da1", Archive({{"a.bin", "from da1"}, {"b.bin", "b da1"}, {"c.bin", "c da1"}}));
  WriteFile("a.bin", "loose");
  EXPECT_EQ(LoadText("a.bin"), "loose");
  EXPECT_EQ(LoadText("b.bin"), "b da2");
  EXPECT_EQ(LoadText("c.bin"), "c da1");
  EXPECT_EQ(LoadText("d.bin"), "<none>");
  fs::remove("a.bin");
  // With the loose file gone the same name now comes from the .da2 archive, so each load looks
  // again.
  EXPECT_EQ(LoadText("a.bin"), "from da2");
}

TEST(PackFile, NamesMatchRegardlessOfCase) {
  ScopedTempDir dir;
  WriteFile("pak.da2", Archive({{"loading.png", "member"}}));
  fs::create_directory("Mov");
  WriteFile("Mov/Op.MPG", "movie");
  EXPECT_EQ(LoadText("LOADING.PNG"), "member");
  // Both the directory and the file differ in case from the disk, and the backslash has to work as
  // a path separator.
  EXPECT_EQ(LoadText("mov\\op.mpg"), "movie");
}

TEST(PackFile, FirstOfTwoEqualNamesWins) {
  ScopedTempDir dir;
  WriteFile("pak.da2", Archive({{"x.dat", "first"}, {"X.DAT", "second"}}));
  EXPECT_EQ(LoadText("x.dat"), "first");
}

// An empty loose file still hides the archives: the load fails instead of falling back to the
// member.
TEST(PackFile, EmptyLooseFileFailsWithoutTryingArchives) {
  ScopedTempDir dir;
  WriteFile("pak.da2", Archive({{"a.bin", "member"}}));
  WriteFile("a.bin", "");
  EXPECT_EQ(LoadText("a.bin"), "<none>");
}

TEST(PackFile, UnusableDa2FallsThroughToDa1) {
  struct Case {
    const char* what;
    std::string da2;
  };
  const std::string good = Archive({{"m.bin", "in da2"}, {"other", "xyz"}});
  std::string lowerMagic = good;
  // Only the case of the eight magic bytes changes, as unlike member names they must match
  // exactly.
  std::memcpy(lowerMagic.data(), "contfile", 8);
  const Case cases[] = {
      {"magic differs by case", lowerMagic},
      {"no entries", Archive({})},
      {"member of size 0", Archive({{"m.bin", ""}})},
      {"shorter than its header", good.substr(0, 12)},
      {"cut inside the directory", good.substr(0, PACK_DIRECTORY_OFFSET + 30)},
      {"entry count beyond the file", std::string(good).replace(PACK_COUNT_OFFSET, 4, "\xFF\xFF\xFF\xFF")},
      {"member cut short", EditDirectory(good, 2, [](uint8_t* d) { PutU32(d + 16, 0x7FFF); })},
      {"member's offset plus size wraps 32 bits", EditDirectory(good, 2, [](uint8_t* d) {
         // An entry is 24 bytes, with the size at 16 and the offset at 20. 0x20 + 0xFFFFFFF0 is
         // 0x10 in 32 bits, so a range check done in 32 bits would accept it.
         PutU32(d + 16, 0x20);
         PutU32(d + 20, 0xFFFFFFF0u);
       })},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteFile("pak.da2", c.da2);
    // Loaded once without a .da1 archive to show that the .da2 really is rejected, then again with
    // one to show that the search goes on.
    EXPECT_EQ(LoadText("m.bin"), "<none>") << c.what;
    WriteFile("pak.da1", Archive({{"m.bin", "in da1"}}));
    EXPECT_EQ(LoadText("m.bin"), "in da1") << c.what;
  }
}

TEST(PackFile, BrokenEntryLosesOnlyItsOwnMember) {
  const std::string good = Archive({{"m.bin", "in da2"}, {"other", "xyz"}});
  const std::string cases[] = {
      good.substr(0, good.size() - 1),
      EditDirectory(good, 2, [](uint8_t* d) {
        // The extra 24 skips the first entry, so only the second member gets the wrapping range.
        // The other case cuts the last byte of the file, which also belongs to the second member.
        PutU32(d + 24 + 16, 0x20);
        PutU32(d + 24 + 20, 0xFFFFFFF0u);
      }),
  };
  for (const std::string& da2 : cases) {
    ScopedTempDir dir;
    WriteFile("pak.da2", da2);
    WriteFile("pak.da1", Archive({{"m.bin", "in da1"}, {"other", "da1 other"}}));
    EXPECT_EQ(LoadText("m.bin"), "in da2");
    EXPECT_EQ(LoadText("other"), "da1 other");
  }
}

TEST(PackFile, EntryNameIsReadOverAtMostSixteenBytes) {
  ScopedTempDir dir;
  // A name that fills its 16 bytes without a terminating zero.
  WriteFile("pak.da2", EditDirectory(Archive({{"ABCDEFGHIJKLMNO", "full"}}), 1,
                                     [](uint8_t* d) { d[15] = 'P'; }));
  // The edit put a P over the zero that ended the 15-character name, so all 16 bytes now count.
  EXPECT_EQ(LoadText("abcdefghijklmnop"), "full");
  // A shorter name must not match as a prefix, nor a 17-character one by its first 16.
  EXPECT_EQ(LoadText("ABCDEFGHIJKLMNO"), "<none>");
  EXPECT_EQ(LoadText("ABCDEFGHIJKLMNOP\x20"), "<none>");
}

TEST(PackFile, ArchiveBytesAreScrambledPerRun) {
  // Members longer than the table and at offsets that are not multiples of 256.
  const std::vector<PackMember> members = {{"one", Pattern(700, 1)}, {"two", Pattern(300, 2)}, {"3", "z"}};
  const std::string bytes = Archive(members);
  ASSERT_EQ(bytes.substr(0, 8), "CONTFILE");
  // The three members take 700 + 300 + 1 = 1001 bytes, with no padding between them.
  ASSERT_EQ(bytes.size(), PACK_DIRECTORY_OFFSET + 3 * sizeof(PackEntry) + 1001);
  std::string dir = bytes.substr(PACK_DIRECTORY_OFFSET, 3 * sizeof(PackEntry));
  // Undone by hand with the table, so that PackScramble is not tested against itself.
  for (size_t i = 0; i < dir.size(); ++i) dir[i] = static_cast<char>(dir[i] ^ PACK_SCRAMBLE_TABLE[i % 256]);
  EXPECT_EQ(std::string(dir.c_str()), "one");
  uint32_t offset = 0;
  // Second entry, offset field. Its data follows the three entries, 72 bytes, and the first
  // member's 700.
  std::memcpy(&offset, dir.data() + 24 + 20, 4);
  EXPECT_EQ(offset, PACK_DIRECTORY_OFFSET + 72 + 700);
  for (size_t i = 0; i < 300; ++i) {
    // The table index starts at 0 for each member and does not follow the position in the archive.
    ASSERT_EQ(static_cast<uint8_t>(bytes[offset + i]),
              static_cast<uint8_t>(members[1].bytes[i] ^ PACK_SCRAMBLE_TABLE[i % 256]))
        << i;
  }

  ScopedTempDir dir2;
  WriteFile("pak.da1", bytes);
  for (const PackMember& m : members) EXPECT_EQ(LoadText(m.name), m.bytes) << m.name;
}

TEST(PackFile, SecondLoadReplacesTheFirstAndFreeEmpties) {
  ScopedTempDir dir;
  WriteFile("pak.da2", Archive({{"a", "first"}, {"b", "second!"}}));
  CPackFile pack;
  ASSERT_TRUE(pack.Load("a", "pak"));
  ASSERT_TRUE(pack.Load("b", "pak"));
  EXPECT_EQ(Loaded(pack), "second!");
  // A failed load also drops what the previous one had left, so old bytes cannot pass for the new
  // file.
  EXPECT_FALSE(pack.Load("c", "pak"));
  EXPECT_EQ(pack.data, nullptr);
  ASSERT_TRUE(pack.Load("a", "pak"));
  EXPECT_TRUE(pack.Free());
  EXPECT_EQ(pack.data, nullptr);
  EXPECT_EQ(pack.size, 0u);
}

TEST(PackFile, ExtractToTempMakesAPrivateCopyThatGoesWithTheObject) {
  ScopedTempDir dir;
  fs::create_directory("models");
  WriteFile("models/Ship.x", "mesh bytes");
  WriteFile("pak.da2", Archive({{"lens.x", Pattern(600, 3)}}));
  std::string shipPath, lensPath;
  {
    CPackFile ship, lens;
    // The copy is named after the requested ship.x, not after Ship.x on the disk.
    ASSERT_TRUE(ship.ExtractToTemp("models\\ship.x", "pak"));
    ASSERT_TRUE(lens.ExtractToTemp("lens.x", "pak"));
    shipPath = ship.TempPath();
    lensPath = lens.TempPath();
    EXPECT_EQ(fs::path(shipPath).filename(), "ship.x");
    EXPECT_EQ(ReadFile(shipPath), "mesh bytes");
    EXPECT_EQ(ReadFile(lensPath), Pattern(600, 3));
    // Extraction leaves no bytes behind in the object; the data is only in the temporary file.
    EXPECT_EQ(ship.data, nullptr);
    EXPECT_EQ(ship.size, 0u);

    const fs::path tempDir = fs::path(shipPath).parent_path();
    // The copy goes into a directory of its own below the shared one, open to its owner alone.
    EXPECT_NE(tempDir, fs::temp_directory_path());
    EXPECT_EQ(fs::status(tempDir).permissions(), fs::perms::owner_all);
  }
  // Leaving the scope destroyed both objects, and their files have to go with them.
  EXPECT_FALSE(fs::exists(shipPath));
  EXPECT_FALSE(fs::exists(lensPath));
}

TEST(PackFile, ExtractToTempNeverWritesThroughALink) {
  ScopedTempDir dir;
  WriteFile("victim", "keep me");
  WriteFile("bait.x", "payload");
  // Only serves to learn the directory. It stays alive so that the directory still exists when the
  // link is placed there.
  CPackFile probe;
  ASSERT_TRUE(probe.ExtractToTemp("bait.x", "pak"));
  const fs::path tempDir = fs::path(probe.TempPath()).parent_path();
  fs::remove(probe.TempPath());
  fs::create_symlink(fs::absolute("victim"), tempDir / "bait.x");

  CPackFile pack;
  ASSERT_TRUE(pack.ExtractToTemp("bait.x", "pak"));
  // Writing through the link would have changed victim. Whether the link is replaced or another
  // path is chosen is left open; the result must be a plain file with the payload.
  EXPECT_EQ(ReadFile("victim"), "keep me");
  EXPECT_FALSE(fs::is_symlink(pack.TempPath()));
  EXPECT_EQ(ReadFile(pack.TempPath()), "payload");
}

TEST(PackFile, ExtractToTempOfAMissingFileFails) {
  ScopedTempDir dir;
  CPackFile pack;
  EXPECT_FALSE(pack.ExtractToTemp("nothing.x", "pak"));
  EXPECT_TRUE(pack.TempPath().empty());
}

TEST(PackWriter, NamesOfOneToSixteenBytesFit) {
  std::string bytes, error;
  // Seventeen characters are one too many for the 16-byte name field.
  EXPECT_FALSE(BuildPackArchive({{"seventeen-chars-x", "x"}}, bytes, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(BuildPackArchive({{"", "x"}}, bytes, error));
  // The explicit length keeps the zero byte inside the name; a name read from the archive would
  // end there.
  EXPECT_FALSE(BuildPackArchive({{std::string("a\0b", 3), "x"}}, bytes, error));
  ScopedTempDir dir;
  WriteFile("pak.da1", Archive({{"chsel_x0_pal.png", "sixteen"}, {"fifteen-chars-x", "fifteen"}, {"1", "one"}}));
  EXPECT_EQ(LoadText("CHSEL_X0_PAL.PNG"), "sixteen");
  EXPECT_EQ(LoadText("fifteen-chars-x"), "fifteen");
  EXPECT_EQ(LoadText("1"), "one");
}

TEST(PackWriter, CommandStoresFilesUnderTheirBaseNames) {
  ScopedTempDir dir;
  fs::create_directory("src");
  WriteFile("src/loading.png", Pattern(1000, 9));
  WriteFile("src/loading.rct", "rects");
  const std::string tool = std::string(Q7_TOOLS_DIR) + "/packwriter";
  ASSERT_TRUE(fs::exists(tool)) << tool << " is built by the packwriter target";
  const std::string command = tool + " pak.da1 src/loading.png src/loading.rct";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // With the sources deleted, the bytes can only come from the archive.
  fs::remove_all("src");
  EXPECT_EQ(LoadText("loading.png"), Pattern(1000, 9));
  EXPECT_EQ(LoadText("Loading.Rct"), "rects");
  const std::string failing = tool + " out.da2 missing.file 2>/dev/null";
  // A missing input must give a non-zero exit status; the command's error output is discarded to
  // keep the test log short.
  EXPECT_NE(std::system(failing.c_str()), 0);
}

}  // namespace
