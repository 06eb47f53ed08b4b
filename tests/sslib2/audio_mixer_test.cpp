// The sound device stand-in: buffer checks, the mixer's sums, gains, ends and notifications, and one
// run through SDL's disk audio driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SoundFixtures.h"
#include "platform/audio/Audio.h"
#include "platform/clock/Clock.h"
#include "platform/thread/Thread.h"
#include "sslib2/CDirectSound.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace {

using plat::PcmWaveFormat;
using plat::SoundBuffer;
using plat::SoundBufferDesc;

// Derives the dependent fields: stereo 16-bit at 22050 gives a block of 4 bytes and 88200 bytes a
// second.
PcmWaveFormat Format(uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
  return PcmWaveFormat{1, channels, rate, rate * blockAlign, blockAlign, bits};
}

class MixerTest : public ::testing::Test {
 protected:
  // The headless mode starts in the initializer list, before the body creates the device. Only a
  // device made while it is on can be driven by Mix.
  explicit MixerTest(uint32_t rate = 22050) : headless(rate) {
    device = plat::SoundDevice::Create();
    EXPECT_TRUE(device->Initialize(nullptr));
  }

  // Makes a buffer of exactly the given bytes and fills it through one lock from offset 0. That
  // range does not wrap, so the second region is not needed. The buffer comes back stopped and at
  // its start.
  std::shared_ptr<SoundBuffer> Buffer(const PcmWaveFormat& format, const std::string& bytes,
                                      uint32_t flags = plat::DSBCAPS_CTRLVOLUME | plat::DSBCAPS_CTRLPOSITIONNOTIFY) {
    SoundBufferDesc desc;
    desc.flags = flags;
    desc.bufferBytes = static_cast<uint32_t>(bytes.size());
    desc.format = &format;
    std::shared_ptr<SoundBuffer> buffer;
    EXPECT_TRUE(device->CreateSoundBuffer(desc, buffer));
    void* p = nullptr;
    uint32_t n = 0;
    EXPECT_TRUE(buffer->Lock(0, desc.bufferBytes, &p, &n, nullptr, nullptr, 0));
    std::memcpy(p, bytes.data(), n);
    EXPECT_TRUE(buffer->Unlock(p, n, nullptr, 0));
    return buffer;
  }

  // Interleaved stereo output of frames.
  std::vector<int16_t> Mix(uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    device->Mix(out.data(), frames);
    return out;
  }

  static bool IsPlaying(SoundBuffer& buffer) {
    uint32_t status = 0;
    EXPECT_TRUE(buffer.GetStatus(&status));
    return (status & plat::DSBSTATUS_PLAYING) != 0;
  }

  // Declared before device, so it is destroyed after it.
  soundtest::HeadlessAudio headless;
  std::shared_ptr<plat::SoundDevice> device;
};

// Reinterprets the bytes in host order, which matches the low-byte-first fixtures on a
// little-endian machine.
std::vector<int16_t> AsSamples(const std::string& pcm) {
  std::vector<int16_t> s(pcm.size() / 2);
  std::memcpy(s.data(), pcm.data(), pcm.size());
  return s;
}

TEST_F(MixerTest, UnityGainStereoIsBitExactAndStopsAtTheEnd) {
  const std::string pcm = soundtest::SinePcm(1000, 2, 22050, 1234.5, 32767.0) + soundtest::FramePcm(500, 2, 16);
  auto buffer = Buffer(Format(2, 22050, 16), pcm);
  ASSERT_TRUE(buffer->Play(0, 0, 0));
  // The sound has 1500 frames. Splitting the mix at 1300 checks that the position carries over
  // between calls, and the second call runs 300 frames past the end, which must be silent.
  std::vector<int16_t> out = Mix(1300);
  std::vector<int16_t> rest = Mix(500);
  out.insert(out.end(), rest.begin(), rest.end());
  const std::vector<int16_t> expected = AsSamples(pcm);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
  EXPECT_TRUE(std::all_of(out.begin() + expected.size(), out.end(), [](int16_t v) { return v == 0; }));
  EXPECT_FALSE(IsPlaying(*buffer));
  // Played again from its end without a rewind: nothing more to play.
  ASSERT_TRUE(buffer->Play(0, 0, 0));
  EXPECT_EQ(Mix(10)[0], 0);
  EXPECT_FALSE(IsPlaying(*buffer));
}

TEST_F(MixerTest, VolumeInHundredthsOfADecibel) {
  // 400 bytes are 200 mono frames. The zeros are replaced below with a constant level, so the
  // output divided by 20000 is the gain.
  auto buffer = Buffer(Format(1, 22050, 16), std::string(400, '\0'));
  std::vector<int16_t> level(200, 20000);
  void* p = nullptr;
  uint32_t n = 0;
  ASSERT_TRUE(buffer->Lock(0, 400, &p, &n, nullptr, nullptr, 0));
  std::memcpy(p, level.data(), 400);
  ASSERT_TRUE(buffer->Unlock(p, n, nullptr, 0));
  struct Case {
    int32_t volume;
    double gain;
  };
  // The gain is 10^(volume / 2000): -600 gives about 0.501 and -2000 gives 0.1. At -10000 the
  // result is too small to leave a sample value.
  for (const Case& c : {Case{0, 1.0}, Case{-600, 0.5}, Case{-2000, 0.1}, Case{-10000, 0.0}}) {
    ASSERT_TRUE(buffer->SetVolume(c.volume));
    int32_t back = 1;
    ASSERT_TRUE(buffer->GetVolume(&back));
    EXPECT_EQ(back, c.volume);
    // Stop keeps the position, so each case rewinds to start from the same frame.
    buffer->SetCurrentPosition(0);
    buffer->Play(0, 0, 0);
    const std::vector<int16_t> out = Mix(10);
    // The tolerance is one percent of the gain, with a floor of 0.0001, or 2 sample steps, for the
    // silent case.
    EXPECT_NEAR(out[0] / 20000.0, c.gain, 0.01 * std::max(c.gain, 0.01)) << c.volume;
    EXPECT_EQ(out[0], out[1]);  // mono goes to both channels
    buffer->Stop();
  }
  // The accepted range is -10000 to 0. There is no amplification.
  EXPECT_FALSE(buffer->SetVolume(1));
  EXPECT_FALSE(buffer->SetVolume(-10001));
}

TEST_F(MixerTest, LoopingWrapsAndStopKeepsThePosition) {
  auto buffer = Buffer(Format(1, 22050, 16), soundtest::FramePcm(100, 1, 16));
  ASSERT_TRUE(buffer->Play(0, 0, plat::DSBPLAY_LOOPING));
  // 250 frames are two full laps of 100 and 50 frames of a third.
  const std::vector<int16_t> out = Mix(250);
  for (uint32_t f = 0; f < 250; ++f) {
    ASSERT_EQ(out[2 * f], static_cast<int16_t>(f % 100 + 1)) << f;
  }
  EXPECT_TRUE(IsPlaying(*buffer));
  buffer->Stop();
  EXPECT_FALSE(IsPlaying(*buffer));
  // A stopped buffer adds nothing and does not advance. The next sample after Play is therefore
  // 51, the one that follows the 50 already heard.
  EXPECT_EQ(Mix(1)[0], 0);
  buffer->Play(0, 0, plat::DSBPLAY_LOOPING);
  EXPECT_EQ(Mix(1)[0], 51);
}

TEST_F(MixerTest, EightBitIsCentredAndMonoFillsBothChannels) {
  // Eight-bit samples are unsigned with silence at 0x80, and are scaled by 256: 0xC0 gives (192 -
  // 128) * 256 = 16384 and 0xFF gives 127 * 256 = 32512.
  auto buffer = Buffer(Format(1, 22050, 8), std::string("\xC0\x40\x80\xFF", 4));
  ASSERT_TRUE(buffer->Play(0, 0, 0));
  EXPECT_EQ(Mix(4), (std::vector<int16_t>{16384, 16384, -16384, -16384, 0, 0, 32512, 32512}));
}

TEST_F(MixerTest, RestartWhilePlayingNeverOverlaps) {
  const std::string pcm = soundtest::FramePcm(300, 2, 16);
  auto buffer = Buffer(Format(2, 22050, 16), pcm);
  auto other = Buffer(Format(2, 22050, 16), pcm);
  ASSERT_TRUE(buffer->Play(0, 0, 0));
  Mix(120);
  // The whole-sound buffer's restart: stop, rewind, play.
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  buffer->Play(0, 0, 0);
  // A second Play on a running buffer must not add another voice. If it did, the mixed samples
  // would be doubled.
  buffer->Play(0, 0, 0);
  const std::vector<int16_t> out = Mix(300);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), AsSamples(pcm).begin()));
  // Two buffers do sum.
  buffer->SetCurrentPosition(0);
  buffer->Play(0, 0, 0);
  other->Play(0, 0, 0);
  EXPECT_EQ(Mix(1)[0], 2);
}

TEST_F(MixerTest, NotificationsForEveryOffsetCrossed) {
  const uint32_t bytes = 400;  // 100 stereo frames
  auto buffer = Buffer(Format(2, 22050, 16), std::string(bytes, '\0'));
  std::vector<std::unique_ptr<plat::Event>> events;
  std::vector<plat::SoundPositionNotify> positions;
  for (uint32_t offset : {40u, 80u, 120u, 399u}) {
    // Each event is held by pointer, so the address stored in positions stays valid when the
    // vector grows. The events reset themselves when a wait succeeds.
    events.push_back(std::make_unique<plat::Event>(false, false));
    positions.push_back({offset, events.back().get()});
  }
  auto notify = buffer->QueryNotify();
  ASSERT_TRUE(notify);
  ASSERT_TRUE(notify->SetNotificationPositions(static_cast<uint32_t>(positions.size()), positions.data()));
  // Polls each event without blocking. Reading also clears them, so each call reports only what
  // was crossed since the call before.
  auto setNow = [&] {
    std::vector<bool> set;
    for (auto& e : events) set.push_back(e->Wait(0));
    return set;
  };
  ASSERT_TRUE(buffer->Play(0, 0, plat::DSBPLAY_LOOPING));
  Mix(9);  // cursor at byte 36
  EXPECT_EQ(setNow(), (std::vector<bool>{false, false, false, false}));
  Mix(1);  // 40: reached
  EXPECT_EQ(setNow(), (std::vector<bool>{true, false, false, false}));
  // 25 frames are 100 bytes, so the cursor goes from 40 to 140 and passes 80 and 120.
  Mix(25);  // 140: two crossed in one call
  EXPECT_EQ(setNow(), (std::vector<bool>{false, true, true, false}));
  // 70 frames are 280 bytes: 140 + 280 = 420, which is 20 in the second lap. Offset 40 is not
  // reached again yet.
  Mix(70);  // wraps to 20: the last byte of the ring is crossed
  EXPECT_EQ(setNow(), (std::vector<bool>{false, false, false, true}));
  // 420 bytes take the cursor from 20 through a whole lap to 40. Offset 40 is hit twice, but its
  // event can show that only once.
  Mix(105);  // one more lap and a bit: each once (auto-reset events merge)
  EXPECT_EQ(setNow(), (std::vector<bool>{true, true, true, true}));
  // Positions change only while stopped, and lie inside the buffer.
  EXPECT_FALSE(notify->SetNotificationPositions(1, positions.data()));
  buffer->Stop();
  // Offset 400 is one past the last byte, 399, so it is refused even though the buffer is stopped.
  const plat::SoundPositionNotify outside{bytes, events[0].get()};
  EXPECT_FALSE(notify->SetNotificationPositions(1, &outside));
  // Without the position-notify capability there is no notify interface.
  EXPECT_FALSE(Buffer(Format(2, 22050, 16), std::string(8, '\0'), plat::DSBCAPS_CTRLVOLUME)->QueryNotify());
}

TEST_F(MixerTest, OtherRatesAreResampled) {
  // At half the device rate each source frame covers two output frames. The one in between is the
  // average of its neighbours, such as (100 + 200) / 2 = 150. The last frame has no successor, so
  // 400 is held once more before silence.
  const std::vector<int16_t> ramp = {100, 200, 300, 400};
  auto buffer = Buffer(Format(1, 11025, 16), std::string(reinterpret_cast<const char*>(ramp.data()), 8));
  ASSERT_TRUE(buffer->Play(0, 0, 0));
  const std::vector<int16_t> out = Mix(10);
  const std::vector<int16_t> left = {out[0], out[2], out[4], out[6], out[8], out[10], out[12], out[14], out[16]};
  EXPECT_EQ(left, (std::vector<int16_t>{100, 150, 200, 250, 300, 350, 400, 400, 0}));
}

TEST_F(MixerTest, BufferFormatsAndSizesAreCheckedLikeTheRealDevice) {
  struct Case {
    PcmWaveFormat format;
    uint32_t bytes;
    bool ok;
  };
  // Each of these two formats differs from a valid one in a single field, so a refusal can be
  // traced to that field. Stereo 16-bit needs a block of 4, not 2.
  PcmWaveFormat wrongTag = Format(1, 22050, 16);
  wrongTag.formatTag = 2;
  PcmWaveFormat wrongAlign = Format(2, 22050, 16);
  wrongAlign.blockAlign = 2;
  // The sizes probe the limits: 4 bytes pass and 2 are too few, 0x10000000 is too many, and 6 is
  // not a whole number of 4-byte stereo frames. The others have an unsupported channel count,
  // sample width or rate.
  const std::vector<Case> cases = {
      {Format(1, 22050, 16), 4, true},       {Format(2, 44100, 8), 0x10000, true},
      {Format(1, 22050, 16), 2, false},      {Format(1, 22050, 8), 0x10000000, false},
      {Format(3, 22050, 16), 600, false},    {Format(1, 22050, 24), 600, false},
      {wrongTag, 600, false},                {wrongAlign, 600, false},
      {Format(1, 50, 16), 600, false},       {Format(2, 22050, 16), 6, false},
  };
  for (const Case& c : cases) {
    SoundBufferDesc desc;
    desc.flags = plat::DSBCAPS_CTRLVOLUME;
    desc.bufferBytes = c.bytes;
    desc.format = &c.format;
    std::shared_ptr<SoundBuffer> buffer;
    EXPECT_EQ(device->CreateSoundBuffer(desc, buffer), c.ok) << c.format.channels << " " << c.bytes;
  }
}

TEST(SoundDevice, WithoutAnAudioOutputCreationFails) {
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  // No headless mode is active here, so Create has to open SDL's output. After the failure the
  // device pointer must be empty.
  sslib2::CDirectSound directSound;
  EXPECT_FALSE(directSound.Create(nullptr));
  EXPECT_FALSE(directSound.device);
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundDevice, DiskDriverOutputHoldsThePlayedSamples) {
  q7test::ScopedTempDir dir;
  const std::string output = dir.File("out.raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "5", 1);
  // A tenth of a second of sound. The variables above must be set before the device is
  // initialized, since SDL reads them when it opens the driver.
  const std::string pcm = soundtest::SinePcm(4410, 2, 44100, 997.0, 20000.0);
  {
    auto device = plat::SoundDevice::Create();
    ASSERT_TRUE(device->Initialize(nullptr));
    // The sound is made at this same rate, so it is not resampled and its exact bytes can be
    // searched for in the output.
    EXPECT_EQ(device->MixRate(), 44100u);
    const PcmWaveFormat format = Format(2, 44100, 16);
    SoundBufferDesc desc;
    desc.flags = plat::DSBCAPS_CTRLVOLUME;
    desc.bufferBytes = static_cast<uint32_t>(pcm.size());
    desc.format = &format;
    std::shared_ptr<SoundBuffer> buffer;
    ASSERT_TRUE(device->CreateSoundBuffer(desc, buffer));
    void* p = nullptr;
    uint32_t n = 0;
    ASSERT_TRUE(buffer->Lock(0, desc.bufferBytes, &p, &n, nullptr, nullptr, 0));
    std::memcpy(p, pcm.data(), n);
    buffer->Unlock(p, n, nullptr, 0);
    ASSERT_TRUE(buffer->Play(0, 0, 0));
    // This device mixes by itself as the driver asks for data, so the test polls for the end
    // instead of calling Mix.
    EXPECT_TRUE(q7test::WaitUntil([&] {
      uint32_t status = 0;
      buffer->GetStatus(&status);
      return (status & plat::DSBSTATUS_PLAYING) == 0;
    }));
    // The disk driver has written the sound out.
    EXPECT_TRUE(q7test::WaitUntil([&] { return q7test::ReadFile(output).find(pcm) != std::string::npos; }));
  }
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("SDL_DISKAUDIOFILE");
  ::unsetenv("SDL_DISKAUDIODELAY");
  // Read again after the device is gone. Finding the whole sound as one run of bytes shows that
  // nothing was dropped or inserted.
  const std::string written = q7test::ReadFile(output);
  const size_t at = written.find(pcm);
  ASSERT_NE(at, std::string::npos) << written.size() << " bytes written";
  // A stereo 16-bit frame is 4 bytes, so the sound must begin on a frame boundary, or the channels
  // would be shifted.
  EXPECT_EQ(at % 4, 0u);
}

}  // namespace
