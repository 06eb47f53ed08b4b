// The music stream with its refill thread and the mixer at work: a notification left from before a
// restart, and Stop, Play and destruction while both threads run.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/make_shared.hpp>
#include <memory>
#include <thread>
#include <vector>

#include "SoundFixtures.h"
#include "platform/clock/Clock.h"
#include "sslib2/CDirectSound.h"
#include "sslib2/CWarFileReader.h"
#include "tests/support/TempDir.h"

namespace {

using namespace soundtest;

// 8000 Hz mono 16-bit: a chunk is 1500 frames.
constexpr uint32_t RATE = 8000;
constexpr uint32_t CHUNK_FRAMES = 1500;

// Polls until the condition holds; false after a generous bound (a hang guard, not a timing check).
template <typename Condition>
bool WaitFor(Condition condition) {
  const uint32_t start = plat::TimeGetTime();
  while (!condition()) {
    if (plat::TimeGetTime() - start > 20000u) return false;
    plat::Sleep(1);
  }
  return true;
}

class StreamThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directSound.Create(nullptr));
    WriteArchive(dir.File("a.dat"), {PcmEntry(1, RATE, 16, FramePcm(5000, 1, 16)),
                                     PcmEntry(1, RATE, 16, FramePcm(CHUNK_FRAMES * 20, 1, 16), 300,
                                              CHUNK_FRAMES * 19, -1)});
  }

  boost::shared_ptr<sslib2::CWarFileReader> Reader(uint32_t entry) {
    auto reader = boost::make_shared<sslib2::CWarFileReader>();
    EXPECT_TRUE(reader->Open(dir.File("a.dat"), entry));
    return reader;
  }

  // Mixes one chunk and waits until the refill thread has handled its notification.
  void MixChunk(sslib2::CStreamSoundBuffer& stream, std::vector<int16_t>& heard) {
    std::vector<int16_t> block(CHUNK_FRAMES * 2);
    directSound.device->Mix(block.data(), CHUNK_FRAMES);
    for (size_t f = 0; f < block.size(); f += 2) heard.push_back(block[f]);
    ASSERT_TRUE(WaitFor([&] { return !stream.notifyEvent->IsSet(); }));
    stream.IsPlaying();  // takes the stream lock: the handling has ended
  }

  HeadlessAudio headless{RATE};
  q7test::ScopedTempDir dir;
  sslib2::CDirectSound directSound;
};

TEST_F(StreamThreadsTest, NotificationRaisedBeforeARestartIsNotCountedAfterIt) {
  sslib2::CStreamSoundBuffer stream;
  ASSERT_TRUE(directSound.CreateStreamBuffer(stream, Reader(0)));
  ASSERT_TRUE(stream.Play());
  std::vector<int16_t> heard;
  {
    // The first chunk's notification is raised while the refill thread waits for the lock, and the
    // sound is started again before the thread gets it.
    std::lock_guard guard(stream.lock);
    std::vector<int16_t> block(CHUNK_FRAMES * 2);
    directSound.device->Mix(block.data(), CHUNK_FRAMES);
    ASSERT_TRUE(stream.Play());
  }
  // Nothing waits to be taken before the next chunk plays, so it cannot merge with the old one.
  ASSERT_TRUE(WaitFor([&] { return !stream.notifyEvent->IsSet(); }));
  for (int chunk = 0; chunk < 10 && stream.IsPlaying(); ++chunk) MixChunk(stream, heard);
  EXPECT_FALSE(stream.IsPlaying());
  // Every frame of the sound is heard, then silence.
  ASSERT_GE(heard.size(), 5000u);
  for (uint32_t f = 0; f < 5000; ++f) ASSERT_EQ(heard[f], static_cast<int16_t>(f + 1)) << f;
  for (size_t f = 5000; f < heard.size(); ++f) ASSERT_EQ(heard[f], 0) << f;
}

TEST_F(StreamThreadsTest, StopPlayAndDestructionWhileTheMixerAndTheRefillThreadRun) {
  std::atomic<bool> mixing{true};
  std::thread mixer([&] {
    std::vector<int16_t> block(2 * 256);
    while (mixing) {
      directSound.device->Mix(block.data(), 256);
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    auto stream = std::make_unique<sslib2::CStreamSoundBuffer>();
    ASSERT_TRUE(directSound.CreateStreamBuffer(*stream, Reader(1)));
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(stream->Play());
      EXPECT_TRUE(stream->IsPlaying());  // an endless loop never stops by itself
      EXPECT_TRUE(stream->SetVolume(-100 * i));
      if (i % 2 == 1) {
        ASSERT_TRUE(stream->Stop());
        EXPECT_FALSE(stream->IsPlaying());
      }
    }
    if (round % 3 == 0) {
      // A new sound on the same stream while it plays: the old thread ends first.
      ASSERT_TRUE(stream->Play());
      ASSERT_TRUE(directSound.CreateStreamBuffer(*stream, Reader(0)));
      EXPECT_FALSE(stream->IsPlaying());
      ASSERT_TRUE(stream->Play());
    }
    stream.reset();  // destroyed while playing
  }
  mixing = false;
  mixer.join();
}

}  // namespace
