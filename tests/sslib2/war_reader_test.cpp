// The sound archive: header and directory arithmetic, refused entries, loop points, and the writer's
// round trip through the reader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "SoundFixtures.h"
#include "sslib2/CWarFileReader.h"
#include "tests/support/TempDir.h"

namespace {

using soundtest::FramePcm;
using soundtest::PcmEntry;
using soundtest::WriteArchive;

// Checks how sound archives are read, on files built in memory and then often damaged on purpose.
// ArchiveBytes returns an archive for tests that patch or cut its bytes, with PutU32At overwriting
// single fields, while WriteArchive is used where the file can go straight to disk. Some tests
// call WarReadEntry on a file handle to see where it leaves the file position; the others go
// through CWarFileReader, which has to be closed before it can open another entry.
std::string ArchiveBytes(const std::vector<WarEntryInput>& entries, WarLayout layout = {}) {
  std::string bytes;
  std::string error;
  EXPECT_TRUE(BuildWarArchive(entries, bytes, error, layout)) << error;
  return bytes;
}

// Writes the low byte first, whatever the host's byte order: 0x7FFFFF00 becomes 00 FF FF 7F.
void PutU32At(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Listing the directory needs a descriptor of its own, which is counted too; that cancels out when
// two counts are compared.
size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(WarArchive, DirectoryRecordsLieAtHeaderLengthPlusStride) {
  q7test::ScopedTempDir dir;
  const std::vector<WarEntryInput> entries = {PcmEntry(1, 8000, 8, FramePcm(10, 1, 8), 1, 2, 0),
                                             PcmEntry(1, 8000, 8, FramePcm(20, 1, 8), 3, 4, 0),
                                             PcmEntry(1, 8000, 8, FramePcm(30, 1, 8), 5, 6, 7)};
  struct Case {
    WarLayout layout;
    size_t entry2At;
  };
  // The directory starts 8 bytes plus the header length into the file, and records follow at the
  // given stride. Record 2 is thus at 8 + 8 + 2 * 24 = 64 in the first layout and at 8 + 24 + 2 *
  // 32 = 96 in the second. Each entry has a different loop start, so reading a wrong record shows.
  for (const Case& c : {Case{{8, 24}, 16 + 2 * 24}, Case{{24, 32}, 96}}) {
    const std::string bytes = ArchiveBytes(entries, c.layout);
    uint32_t loopStart = 0;
    std::memcpy(&loopStart, bytes.data() + c.entry2At + 8, 4);
    EXPECT_EQ(loopStart, 5u);
    q7test::WriteFile(dir.File("a.dat"), bytes);
    sslib2::CFileHandle file;
    ASSERT_TRUE(file.OpenRead(dir.File("a.dat")));
    WarEntry entry{};
    ASSERT_TRUE(WarReadEntry(file, 2, &entry));
    EXPECT_EQ(entry.loopStart, 5u);
    EXPECT_EQ(entry.loopCount, 7);
    // A successful lookup leaves the file at the entry's data, ready for the next read.
    EXPECT_EQ(file.Position(), entry.dataOffset);
  }
}

TEST(WarArchive, IndexOutsideTheDirectoryIsRefusedBeforeReadingIt) {
  q7test::ScopedTempDir dir;
  std::string bytes = ArchiveBytes({PcmEntry(1, 8000, 8, FramePcm(10, 1, 8))});
  // A directory that points far beyond the file: only a refused index keeps the file pointer at 16.
  PutU32At(bytes, 4, 0x7FFFFF00u);
  q7test::WriteFile(dir.File("a.dat"), bytes);
  // With one entry, 0 is the only valid index: 1 is the first one past the end, and the negative
  // values must not pass as offsets before the directory.
  for (int32_t index : {-1, 1, INT32_MIN}) {
    sslib2::CFileHandle file;
    ASSERT_TRUE(file.OpenRead(dir.File("a.dat")));
    EXPECT_FALSE(WarReadEntry(file, index, nullptr)) << index;
    EXPECT_EQ(file.Position(), 16u) << index;
  }
}

TEST(WarArchive, BadHeadersAreRefused) {
  q7test::ScopedTempDir dir;
  const std::string good = ArchiveBytes({PcmEntry(1, 8000, 8, FramePcm(10, 1, 8))});
  std::string wrongMagic = good;
  wrongMagic[3] = 'x';
  // The two cuts hit different parts: 12 bytes end inside the 16-byte header, and 30 bytes end 14
  // bytes into the first 24-byte record.
  const std::vector<std::string> cases = {"", "war", wrongMagic, good.substr(0, 12), good.substr(0, 30)};
  for (const std::string& bytes : cases) {
    q7test::WriteFile(dir.File("a.dat"), bytes);
    sslib2::CWarFileReader reader;
    EXPECT_FALSE(reader.Open(dir.File("a.dat"), 0)) << bytes.size();
  }
  sslib2::CWarFileReader reader;
  EXPECT_FALSE(reader.Open(dir.File("missing.dat"), 0));
}

TEST(WarArchive, CodecIsTheLowByteOfTheFlags) {
  q7test::ScopedTempDir dir;
  WarEntryInput longPcm = PcmEntry(1, 8000, 8, FramePcm(10, 1, 8));
  longPcm.extraFlags = 0x100;
  WarEntryInput codec3 = longPcm;
  codec3.codec = 3;
  WarEntryInput codec0x103 = longPcm;  // bit 8 is not part of the codec
  // All of bits 8 to 15 are set while the low byte stays that of a PCM entry, so this one must
  // open although the entry with codec 3 is refused.
  codec0x103.extraFlags = 0xFF00;
  WriteArchive(dir.File("a.dat"), {longPcm, codec3, codec0x103});
  sslib2::CWarFileReader reader;
  ASSERT_TRUE(reader.Open(dir.File("a.dat"), 0));
  EXPECT_TRUE(reader.IsLong());
  EXPECT_EQ(reader.GetLength(), 10u);
  reader.Close();
  EXPECT_FALSE(reader.Open(dir.File("a.dat"), 1));
  // A failed open leaves the reader closed, which is why the next Open needs no Close before it.
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_TRUE(reader.Open(dir.File("a.dat"), 2));
}

TEST(WarArchive, LoopEndNotAboveLoopStartMeansTheLength) {
  q7test::ScopedTempDir dir;
  const std::string pcm = FramePcm(2000, 1, 16);
  WriteArchive(dir.File("a.dat"), {PcmEntry(1, 8000, 16, pcm, 100, 900, 2), PcmEntry(1, 8000, 16, pcm, 900, 900, -1),
                                   PcmEntry(1, 8000, 16, pcm, 900, 100, 0)});
  struct Case {
    int32_t index;
    uint32_t loopEnd;
    int32_t loopCount;
  };
  // Entry 0 keeps its stored end. In entry 1 the end equals the start and in entry 2 it lies below
  // it, so both report the length of 2000 frames. The loop count is passed on unchanged in all
  // three.
  for (const Case& c : {Case{0, 900, 2}, Case{1, 2000, -1}, Case{2, 2000, 0}}) {
    sslib2::CWarFileReader reader;
    ASSERT_TRUE(reader.Open(dir.File("a.dat"), c.index));
    EXPECT_EQ(reader.GetLoopEnd(), c.loopEnd) << c.index;
    EXPECT_EQ(reader.GetLoopCount(), c.loopCount) << c.index;
    EXPECT_FALSE(reader.IsLong());
  }
}

TEST(WarArchive, SecondOpenFailsAndKeepsTheFirstEntry) {
  q7test::ScopedTempDir dir;
  WriteArchive(dir.File("a.dat"),
               {PcmEntry(1, 8000, 16, FramePcm(10, 1, 16)), PcmEntry(2, 8000, 16, FramePcm(30, 2, 16))});
  sslib2::CWarFileReader reader;
  ASSERT_TRUE(reader.Open(dir.File("a.dat"), 0));
  // The entry opened first has 10 frames and this one 30, so the length below tells which of them
  // the reader holds.
  EXPECT_FALSE(reader.Open(dir.File("a.dat"), 1));
  EXPECT_EQ(reader.GetLength(), 10u);
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_TRUE(reader.IsEOF());
  // Close clears the format as well, so nothing of the old entry can be mistaken for the next
  // one's.
  EXPECT_EQ(reader.GetFormat().blockAlign, 0);
  ASSERT_TRUE(reader.Open(dir.File("a.dat"), 1));
  EXPECT_EQ(reader.GetLength(), 30u);
}

TEST(WarArchive, UnusablePcmFormatsAreRefusedWhenTheReaderIsMade) {
  q7test::ScopedTempDir dir;
  auto withFormat = [](std::string format) {
    WarEntryInput e = PcmEntry(1, 8000, 16, FramePcm(10, 1, 16));
    e.format = std::move(format);
    return e;
  };
  std::string zeroAlign = PcmFormatBlock(1, 8000, 16);
  // Bytes 12 and 13 of a wave format block hold the block align; the rest of the block stays
  // valid, so this field alone causes the refusal.
  zeroAlign[12] = zeroAlign[13] = 0;
  const std::vector<WarEntryInput> entries = {
      withFormat(std::string(16, '\0')),            // a zero-filled block
      withFormat(zeroAlign),                        // block align 0
      withFormat(PcmFormatBlock(1, 8000, 16).substr(0, 14)),  // shorter than 16 bytes
      withFormat(PcmFormatBlock(3, 8000, 16)),      // three channels
      withFormat(PcmFormatBlock(1, 8000, 12)),      // 12 bits
      withFormat(PcmFormatBlock(1, 50, 16)),        // rate below 100
      withFormat(PcmFormatBlock(1, 8000, 16) + std::string(2, '\0')),  // usable: an 18-byte block
  };
  WriteArchive(dir.File("a.dat"), entries);
  // Each reader is gone by the end of its loop pass, so an equal count afterwards means that
  // neither the refused opens nor the successful one left a file open.
  const size_t before = OpenDescriptors();
  for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
    sslib2::CWarFileReader reader;
    // Only the last entry is usable: two bytes beyond the 16 required ones do no harm.
    EXPECT_EQ(reader.Open(dir.File("a.dat"), i), i == 6) << i;
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(WarArchive, CompressedEntriesWithoutAWholeFormatBlockAreRefused) {
  q7test::ScopedTempDir dir;
  auto compressed = [](std::string format) {
    WarEntryInput e = PcmEntry(1, 8000, 16, FramePcm(10, 1, 16));
    // A codec other than PCM takes the block through another path, where the 16-byte minimum must
    // hold too; 15 bytes is the longest block that is still too short.
    e.codec = 1;
    e.format = std::move(format);
    return e;
  };
  // An empty block (its bytes were once copied from a null pointer) and one shorter than 16 bytes.
  const std::vector<WarEntryInput> entries = {compressed(""), compressed(PcmFormatBlock(1, 8000, 16).substr(0, 15))};
  WriteArchive(dir.File("a.dat"), entries);
  for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
    sslib2::CWarFileReader reader;
    EXPECT_FALSE(reader.Open(dir.File("a.dat"), i)) << i;
  }
}

TEST(WarArchive, CorruptSizesNeverReachPastTheFile) {
  q7test::ScopedTempDir dir;
  std::string bytes = ArchiveBytes({PcmEntry(1, 8000, 16, FramePcm(100, 1, 16))});
  // The data follows the 16-byte header and one 24-byte record. It begins with the format size,
  // then the sample size 4 bytes later, then the format block and the samples.
  const size_t data = 16 + 24;
  // A sample size far beyond the file: the length is what the file holds.
  std::string bigSamples = bytes;
  // The samples start at 40 + 8 + 16 = 64. Adding this size in 32 bits would wrap round to 48,
  // which looks like an end inside the file.
  PutU32At(bigSamples, data + 4, 0xFFFFFFF0u);
  q7test::WriteFile(dir.File("samples.dat"), bigSamples);
  sslib2::CWarFileReader reader;
  ASSERT_TRUE(reader.Open(dir.File("samples.dat"), 0));
  EXPECT_EQ(reader.GetLength(), 100u);
  reader.Close();
  // A format block of gigabytes, or one past the end of the file, is refused.
  for (uint32_t formatSize : {0xFFFFFFF0u, 4097u, 300u}) {
    std::string bigFormat = bytes;
    PutU32At(bigFormat, data, formatSize);
    q7test::WriteFile(dir.File("format.dat"), bigFormat);
    EXPECT_FALSE(reader.Open(dir.File("format.dat"), 0)) << formatSize;
  }
}

}  // namespace
