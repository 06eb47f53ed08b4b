// The archive writer's manifest: index ranges, loop fields, shared data, and its errors.
#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "sslib2/CWarFileReader.h"
#include "tests/support/TempDir.h"

namespace {

using namespace soundtest;

// A manifest must expand to one entry per index: the range 0-2 plus entries 3 and 4 make five.
// Four of them name a.wav, so its data has to be stored once and shared.
TEST(WarManifest, RangesLoopsAndSharedData) {
  q7test::ScopedTempDir dir;
  q7test::WriteFile(dir.File("a.wav"), WaveFileBytes(PcmFormatBlock(1, 22050, 16), FramePcm(300, 1, 16)));
  q7test::WriteFile(dir.File("b.wav"), WaveFileBytes(PcmFormatBlock(2, 11025, 8), FramePcm(50, 2, 8)));
  std::vector<WarEntryInput> entries;
  std::string error;
  ASSERT_TRUE(ReadWarManifest("# effects\n0-2 pcm a.wav\n3 pcm b.wav 10 40 -1 256  # long\n4 pcm a.wav\n",
                              dir.path(), entries, error))
      << error;
  ASSERT_EQ(entries.size(), 5u);
  std::string archive;
  ASSERT_TRUE(BuildWarArchive(entries, archive, error)) << error;
  // One copy of each distinct data block behind a five-record directory.
  EXPECT_EQ(archive.size(), 16 + 5 * 24 + (8 + 16 + 600) + (8 + 16 + 100));
  q7test::WriteFile(dir.File("a.dat"), archive);
  // Entries 0 and 2 come from the range and 4 from its own line, so both routes must reach the
  // shared block. Its 600 data bytes at 2 per frame give 300 frames.
  for (int32_t i : {0, 2, 4}) {
    sslib2::CWarFileReader reader;
    ASSERT_TRUE(reader.Open(dir.File("a.dat"), i));
    EXPECT_EQ(reader.GetLength(), 300u);
    EXPECT_EQ(reader.GetLoopCount(), 0);
  }
  sslib2::CWarFileReader reader;
  ASSERT_TRUE(reader.Open(dir.File("a.dat"), 3));
  EXPECT_EQ(reader.GetLength(), 50u);
  EXPECT_EQ(reader.GetLoopStart(), 10u);
  EXPECT_EQ(reader.GetLoopEnd(), 40u);
  EXPECT_EQ(reader.GetLoopCount(), -1);
  // 50 frames at 11025 Hz last about 5 ms, so this flag has to come from the manifest line and not
  // from the sound's length.
  EXPECT_TRUE(reader.IsLong());
  EXPECT_EQ(reader.GetFormat().channels, 2);
}

TEST(WarManifest, ErrorsNameTheLine) {
  q7test::ScopedTempDir dir;
  q7test::WriteFile(dir.File("a.wav"), WaveFileBytes(PcmFormatBlock(1, 22050, 16), FramePcm(10, 1, 16)));
  // RIFF and WAVE stand at their offsets, but the chunk after them has a name and no size.
  q7test::WriteFile(dir.File("bad.wav"), "RIFF....WAVEjunk");
  struct Case {
    const char* manifest;
    const char* error;
  };
  for (const Case& c : {Case{"0 pcm a.wav\n2 pcm a.wav\n", "entry 1 missing"},
                        Case{"0-1 pcm a.wav\n1 pcm a.wav\n", "line 2: entry 1 given twice"},
                        Case{"0 mp3 a.wav\n", "line 1: unknown codec mp3"},
                        Case{"0 pcm a.wav 1 2\n", "line 1: loop points need"},
                        Case{"0 pcm missing.wav\n", "line 1: cannot read"},
                        Case{"0 pcm bad.wav\n", "line 1: "},
                        Case{"x pcm a.wav\n", "line 1: bad index x"}}) {
    std::vector<WarEntryInput> entries;
    std::string error;
    EXPECT_FALSE(ReadWarManifest(c.manifest, dir.path(), entries, error)) << c.manifest;
    // rfind from position 0 matches only at the start, so each case pins a prefix and leaves the
    // remaining wording free. The gap in the first case belongs to no single line and carries no
    // line number.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
