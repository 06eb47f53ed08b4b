// Whole-sound buffers made by the sound device from archive entries.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstring>
#include <filesystem>

#include "SoundFixtures.h"
#include "sslib2/CDirectSound.h"
#include "sslib2/CWarFileReader.h"
#include "tests/support/TempDir.h"

namespace {

using namespace soundtest;

// Checks sounds that are loaded whole into one device buffer, by pulling mixed output by hand and
// comparing samples. Reader writes a test's entries to a temporary archive and opens one of them,
// CreateStaticBuffer fills a buffer from that reader, and Mix returns interleaved stereo. Output
// and most sounds run at 22050 Hz, so output frame f is source frame f, with its left sample at
// out[2 * f].
class StaticBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(directSound.Create(nullptr)); }

  // Replaces a.dat on each call. A failed open is recorded with EXPECT because ASSERT needs a
  // function returning void.
  boost::shared_ptr<sslib2::CWarFileReader> Reader(const std::vector<WarEntryInput>& entries, int32_t index = 0) {
    WriteArchive(dir.File("a.dat"), entries);
    auto reader = boost::make_shared<sslib2::CWarFileReader>();
    EXPECT_TRUE(reader->Open(dir.File("a.dat"), index));
    return reader;
  }

  std::vector<int16_t> Mix(uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    directSound.device->Mix(out.data(), frames);
    return out;
  }

  HeadlessAudio headless{22050};
  q7test::ScopedTempDir dir;
  sslib2::CDirectSound directSound;
};

TEST_F(StaticBufferTest, HoldsTheWholeSound) {
  sslib2::CStaticSoundBuffer buffer;
  ASSERT_TRUE(directSound.CreateStaticBuffer(buffer, Reader({PcmEntry(2, 22050, 16, FramePcm(22050, 2, 16))})));
  void* p = nullptr;
  uint32_t n = 0;
  // 22050 frames of 4 bytes make 88200 bytes, so a lock one frame longer must fail.
  EXPECT_FALSE(buffer.buffer->Lock(0, 88204, &p, &n, nullptr, nullptr, 0));
  ASSERT_TRUE(buffer.buffer->Lock(0, 88200, &p, &n, nullptr, nullptr, 0));
  EXPECT_EQ(std::memcmp(p, FramePcm(22050, 2, 16).data(), 88200), 0);
  buffer.buffer->Unlock(p, n, nullptr, 0);
  EXPECT_EQ(buffer.loop, 0);
}

TEST_F(StaticBufferTest, OnlyAnEndlessLoopCountLoops) {
  struct Case {
    int32_t loopCount;
    bool loops;
  };
  for (const Case& c : {Case{-1, true}, Case{0, false}, Case{3, false}}) {
    sslib2::CStaticSoundBuffer buffer;
    ASSERT_TRUE(directSound.CreateStaticBuffer(
        buffer, Reader({PcmEntry(1, 22050, 16, FramePcm(100, 1, 16), 10, 50, c.loopCount)})));
    ASSERT_TRUE(buffer.Play());
    // 150 frames run past the end of the 100-frame sound. When it loops, output frame 120 is
    // source frame 20, whose sample is 21; looping over 10 to 50 would give frame 40 and sample
    // 41.
    const std::vector<int16_t> out = Mix(150);
    EXPECT_EQ(buffer.IsPlaying(), c.loops) << c.loopCount;
    // The whole buffer loops; the entry's loop points are a stream's business.
    EXPECT_EQ(out[2 * 120], c.loops ? 21 : 0) << c.loopCount;
  }
}

TEST_F(StaticBufferTest, PlayRestartsFromTheBeginning) {
  sslib2::CStaticSoundBuffer buffer;
  ASSERT_TRUE(directSound.CreateStaticBuffer(buffer, Reader({PcmEntry(1, 22050, 16, FramePcm(300, 1, 16))})));
  ASSERT_TRUE(buffer.Play());
  Mix(200);
  // Without a rewind the next mix would begin with sample 201 instead of 1.
  ASSERT_TRUE(buffer.Play());
  const std::vector<int16_t> out = Mix(300);
  for (uint32_t f = 0; f < 300; ++f) {
    ASSERT_EQ(out[2 * f], static_cast<int16_t>(f + 1)) << f;
  }
  EXPECT_FALSE(buffer.IsPlaying());
  ASSERT_TRUE(buffer.SetVolume(-600));
  int32_t volume = 0;
  ASSERT_TRUE(buffer.GetVolume(&volume));
  EXPECT_EQ(volume, -600);
  // A copy shares the sound; destroying it stops it.
  buffer.Play();
  { sslib2::CStaticSoundBuffer copy = buffer; }
  EXPECT_FALSE(buffer.IsPlaying());
}

TEST_F(StaticBufferTest, EmptyBuffersAndDevicesDoNothing) {
  sslib2::CStaticSoundBuffer empty;
  int32_t volume = 0;
  EXPECT_FALSE(empty.Play());
  EXPECT_FALSE(empty.Stop());
  EXPECT_FALSE(empty.IsPlaying());
  EXPECT_FALSE(empty.SetVolume(0));
  EXPECT_FALSE(empty.GetVolume(&volume));
  sslib2::CDirectSound noDevice;
  EXPECT_FALSE(noDevice.CreateStaticBuffer(empty, Reader({PcmEntry(1, 22050, 16, FramePcm(10, 1, 16))})));
  EXPECT_FALSE(empty.buffer);
}

TEST_F(StaticBufferTest, WhatTheReaderLeavesUnwrittenIsSilence) {
  // 8-bit data cut off after the reader was opened: the buffer keeps its length, the rest is 0x80.
  auto reader = Reader({PcmEntry(1, 22050, 8, std::string(1000, '\xC0'))});
  // The only entry's samples end the file, so 400 of its 1000 one-byte frames remain.
  std::filesystem::resize_file(dir.File("a.dat"), std::filesystem::file_size(dir.File("a.dat")) - 600);
  sslib2::CStaticSoundBuffer buffer;
  ASSERT_TRUE(directSound.CreateStaticBuffer(buffer, reader));
  ASSERT_TRUE(buffer.Play());
  const std::vector<int16_t> out = Mix(1000);
  // 0xC0 is 64 above the 8-bit centre 0x80, hence 64 * 256. Zero bytes in the unwritten part would
  // be heard as -32768, not as silence.
  EXPECT_EQ(out[2 * 399], 64 * 256);
  EXPECT_EQ(out[2 * 400], 0);
  EXPECT_EQ(out[2 * 999], 0);
}

TEST_F(StaticBufferTest, CompressedEntriesDecodeAtLoadTime) {
  // A 512-byte mono MS ADPCM block holds 1012 frames: two in its 7-byte header and two in each of
  // the other 505 bytes. Four whole blocks therefore need no padding.
  const std::string source = SinePcm(1012 * 4, 1, 22050, 300.0, 8000.0);
  WarEntryInput entry = AcmEntryFromWave(EncodeWithFfmpeg(dir.path(), 1, 22050, source, "-c:a adpcm_ms -block_size 512", "wav"));
  SetAdpcmByteRate(entry.format);
  sslib2::CStaticSoundBuffer buffer;
  ASSERT_TRUE(directSound.CreateStaticBuffer(buffer, Reader({entry})));
  ASSERT_TRUE(buffer.Play());
  const std::vector<int16_t> out = Mix(1012 * 4);
  double error = 0;
  for (uint32_t f = 0; f < 1012 * 4; ++f) error += std::abs(out[2 * f] - SampleAt(source, 1, f, 0));
  // The codec is lossy, so the average error is bounded instead of comparing samples exactly.
  EXPECT_LT(error / (1012 * 4), 400.0);
}

}  // namespace
