// The music stream: ring geometry, and the refill rules driven notification by notification on PCM
// whose samples are their frame numbers; then once with the real refill thread and mixer.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstring>
#include <filesystem>

#include "SoundFixtures.h"
#include "platform/clock/Clock.h"
#include "sslib2/CDirectSound.h"
#include "sslib2/CWarFileReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace {

using namespace soundtest;

// 8000 Hz mono 16-bit: a chunk is 3000 bytes, 1500 frames.
constexpr uint32_t RATE = 8000;
constexpr uint32_t CHUNK_FRAMES = 1500;

// The 16-bit mono bytes of frames [from, to) of FramePcm.
std::string Frames(uint32_t from, uint32_t to) { return FramePcm(to, 1, 16).substr(from * 2); }

TEST(StreamGeometry, ChunkIsThreeSixteenthsOfASecondInWholeFrames) {
  struct Case {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    uint32_t chunk;
    uint32_t ring;
  };
  HeadlessAudio headless(RATE);
  q7test::ScopedTempDir dir;
  sslib2::CDirectSound directSound;
  ASSERT_TRUE(directSound.Create(nullptr));
  for (const Case& c : {Case{2, 44100, 16, 33076, 529216}, Case{1, 11025, 16, 4134, 66144},
                        Case{2, 22050, 16, 16540, 264640}, Case{1, 8000, 8, 1500, 24000}}) {
    WriteArchive(dir.File("a.dat"), {PcmEntry(c.channels, c.rate, c.bits, std::string(400, '\0'))});
    auto reader = boost::make_shared<sslib2::CWarFileReader>();
    ASSERT_TRUE(reader->Open(dir.File("a.dat"), 0));
    sslib2::CStreamSoundBuffer stream;
    ASSERT_TRUE(directSound.CreateStreamBuffer(stream, reader));
    EXPECT_EQ(stream.chunkSize, c.chunk) << c.rate;
    EXPECT_EQ(stream.ringSize, c.ring) << c.rate;
    EXPECT_FALSE(stream.IsPlaying());
  }
}

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(directSound.Create(nullptr)); }

  void Create(const WarEntryInput& entry) {
    WriteArchive(dir.File("a.dat"), {entry});
    reader = boost::make_shared<sslib2::CWarFileReader>();
    ASSERT_TRUE(reader->Open(dir.File("a.dat"), 0));
    ASSERT_TRUE(directSound.CreateStreamBuffer(stream, reader));
  }

  std::string Chunk(uint32_t index) {
    void* p = nullptr;
    uint32_t n = 0;
    EXPECT_TRUE(stream.buffer->Lock(index * stream.chunkSize, stream.chunkSize, &p, &n, nullptr, nullptr, 0));
    std::string bytes(static_cast<const char*>(p), n);
    stream.buffer->Unlock(p, n, nullptr, 0);
    return bytes;
  }

  // Plays the ring chunk after chunk as the play cursor does, handling each chunk's notification,
  // until the stream stops by itself or maxChunks have played. Returns what was heard.
  std::string PlayChunks(uint32_t maxChunks) {
    std::string heard;
    chunksPlayed = 0;
    while (chunksPlayed < maxChunks && stream.IsPlaying()) {
      heard += Chunk(chunksPlayed % sslib2::STREAM_CHUNKS);
      ++chunksPlayed;
      EXPECT_TRUE(stream.OnChunkPlayed());
    }
    return heard;
  }

  // The heard bytes are the expected ones, then silence to the end of the last chunk, and the stream
  // stopped right after that chunk.
  void ExpectPlayedOnce(const std::string& heard, const std::string& expected, char silence = '\0') {
    const uint32_t chunk = stream.chunkSize;
    EXPECT_EQ(chunksPlayed, (expected.size() + chunk - 1) / chunk);
    ASSERT_GE(heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i += 2) {
      ASSERT_EQ(heard.substr(i, 2), expected.substr(i, 2)) << "frame " << i / 2;
    }
    EXPECT_EQ(heard.find_first_not_of(silence, expected.size()), std::string::npos);
    EXPECT_FALSE(stream.IsPlaying());
  }

  HeadlessAudio headless{RATE};
  q7test::ScopedTempDir dir;
  sslib2::CDirectSound directSound;
  boost::shared_ptr<sslib2::CWarFileReader> reader;
  sslib2::CStreamSoundBuffer stream;
  uint32_t chunksPlayed = 0;
};

TEST_F(StreamTest, ShortSoundStopsAfterItsDataHasPlayed) {
  Create(PcmEntry(1, RATE, 16, FramePcm(5000, 1, 16)));
  ASSERT_TRUE(stream.Play());
  EXPECT_EQ(stream.pending, 4);
  ExpectPlayedOnce(PlayChunks(100), Frames(0, 5000));
  EXPECT_EQ(stream.pending, 0);
}

TEST_F(StreamTest, EightBitSilenceIsCentred) {
  Create(PcmEntry(1, RATE, 8, FramePcm(2000, 1, 8)));
  ASSERT_TRUE(stream.Play());
  ExpectPlayedOnce(PlayChunks(100), FramePcm(2000, 1, 8), '\x80');
}

TEST_F(StreamTest, CountedLoopPlaysTheRegionOneMoreTimeThenTheTail) {
  Create(PcmEntry(1, RATE, 16, FramePcm(2000, 1, 16), 100, 900, 2));
  ASSERT_TRUE(stream.Play());
  const std::string region = Frames(100, 900);
  ExpectPlayedOnce(PlayChunks(100), Frames(0, 900) + region + region + Frames(900, 2000));
}

TEST_F(StreamTest, LongSoundRefillsTheRingAndLoopsEndlessly) {
  // Longer than the ring, so chunks are refilled behind the cursor before the loop comes round.
  const uint32_t frames = CHUNK_FRAMES * 20;
  Create(PcmEntry(1, RATE, 16, FramePcm(frames, 1, 16), 1000, frames - 500, -1));
  ASSERT_TRUE(stream.Play());
  const std::string heard = PlayChunks(80);
  EXPECT_EQ(chunksPlayed, 80u);
  EXPECT_TRUE(stream.IsPlaying());
  std::string expected = Frames(0, frames - 500);
  while (expected.size() < heard.size()) expected += Frames(1000, frames - 500);
  EXPECT_TRUE(heard == expected.substr(0, heard.size()));
  EXPECT_EQ(stream.pending, sslib2::STREAM_FILLED_AHEAD);
  ASSERT_TRUE(stream.Stop());
  EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(StreamTest, PlayAgainRestartsFromTheBeginning) {
  Create(PcmEntry(1, RATE, 16, FramePcm(5000, 1, 16)));
  ASSERT_TRUE(stream.Play());
  PlayChunks(2);
  ASSERT_TRUE(stream.Play());
  ExpectPlayedOnce(PlayChunks(100), Frames(0, 5000));
}

struct EarlyEndCase {
  const char* name;
  uint32_t loopStart;
  uint32_t loopEnd;
  int32_t loopCount;
  bool truncate;  // cut the archive at frame 2000 after the stream was made
};

class StreamEarlyEndTest : public StreamTest, public ::testing::WithParamInterface<EarlyEndCase> {};

TEST_P(StreamEarlyEndTest, EndsItsDataAndStops) {
  const EarlyEndCase& c = GetParam();
  const uint32_t frames = c.truncate ? 5000 : 2000;
  Create(PcmEntry(1, RATE, 16, FramePcm(frames, 1, 16), c.loopStart, c.loopEnd, c.loopCount));
  if (c.truncate) {
    const auto path = dir.File("a.dat");
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3000 * 2);
  }
  ASSERT_TRUE(stream.Play());
  ExpectPlayedOnce(PlayChunks(100), Frames(0, 2000));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamEarlyEndTest,
    ::testing::Values(EarlyEndCase{"TruncatedOnce", 0, 0, 0, true},
                      EarlyEndCase{"TruncatedEndlessLoop", 100, 4000, -1, true},
                      EarlyEndCase{"LoopStartBeyondTheSoundSeekFails", 3000, 4000, -1, false},
                      EarlyEndCase{"LoopStartAtTheEndEndless", 2000, 0, -1, false},
                      EarlyEndCase{"LoopStartAtTheEndCounted", 2500, 100, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamTest, EmptyStreamDoesNothing) {
  int32_t volume = 0;
  EXPECT_FALSE(stream.Play());
  EXPECT_FALSE(stream.Stop());
  EXPECT_FALSE(stream.IsPlaying());
  EXPECT_FALSE(stream.SetVolume(0));
  EXPECT_FALSE(stream.GetVolume(&volume));
  EXPECT_FALSE(stream.OnChunkPlayed());
}

TEST_F(StreamTest, CreatingAgainEndsTheOldSound) {
  Create(PcmEntry(1, RATE, 16, FramePcm(5000, 1, 16)));
  ASSERT_TRUE(stream.Play());
  auto second = boost::make_shared<sslib2::CWarFileReader>();
  ASSERT_TRUE(second->Open(dir.File("a.dat"), 0));
  ASSERT_TRUE(directSound.CreateStreamBuffer(stream, second));
  EXPECT_FALSE(stream.IsPlaying());
  EXPECT_EQ(reader.use_count(), 1);  // the old reader is no longer the stream's
  ASSERT_TRUE(stream.Play());
  ExpectPlayedOnce(PlayChunks(100), Frames(0, 5000));
  stream.EndSound();
  EXPECT_FALSE(stream.buffer);
  EXPECT_FALSE(stream.thread);
}

TEST_F(StreamTest, RefillThreadKeepsUpWithTheMixer) {
  // Longer than the ring: the refill thread must replace chunks as the mixer plays them.
  const uint32_t frames = CHUNK_FRAMES * 24 + 700;
  Create(PcmEntry(1, RATE, 16, FramePcm(frames, 1, 16)));
  ASSERT_TRUE(stream.SetVolume(0));
  ASSERT_TRUE(stream.Play());
  std::vector<int16_t> heard;
  std::vector<int16_t> block(CHUNK_FRAMES / 2 * 2);
  for (int i = 0; i < 200 && stream.IsPlaying(); ++i) {
    directSound.device->Mix(block.data(), CHUNK_FRAMES / 2);
    for (size_t f = 0; f < block.size(); f += 2) heard.push_back(block[f]);
    // Real time gives the thread 94 ms per half chunk; let it take each notification, however
    // late a busy machine runs it.
    ASSERT_TRUE(q7test::WaitUntil([&] { return !stream.notifyEvent->IsSet(); }, q7test::GENEROUS_WAIT_MS, 1));
    plat::Sleep(1);
  }
  EXPECT_FALSE(stream.IsPlaying());
  ASSERT_GE(heard.size(), frames);
  for (uint32_t f = 0; f < frames; ++f) {
    ASSERT_EQ(heard[f], static_cast<int16_t>(f + 1)) << f;
  }
  for (size_t f = frames; f < heard.size(); ++f) {
    ASSERT_EQ(heard[f], 0) << f;
  }
}

}  // namespace
