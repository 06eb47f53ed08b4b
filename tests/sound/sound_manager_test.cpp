// The sound manager: per-frame effect requests, counters, the music fade, failure boxes and the
// silent mode, on archives made by the archive writer in the current directory.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "core/FrameArgs.h"
#include "platform/audio/Audio.h"
#include "platform/msgbox/MessageBox.h"
#include "scenes/GameStatus.h"
#include "sound/CSoundManager.h"
#include "sslib2/VorbisDecoder.h"
#include "tests/support/TempDir.h"
#include "tools/lib/WarWriter.h"

namespace {

// The device and the test samples share this rate, so mixed output can be compared with the source
// sample for sample.
constexpr uint32_t RATE = 22050;

// 16-bit mono samples equal to frame + 1.
std::string FramePcm(uint32_t frames) {
  // Samples are stored low byte first: frame 255 has the value 256 and becomes the bytes 00 01.
  // Values start at 1, so a 0 in the mix means silence.
  std::string pcm;
  for (uint32_t f = 0; f < frames; ++f) {
    pcm.push_back(static_cast<char>((f + 1) & 0xFF));
    pcm.push_back(static_cast<char>((f + 1) >> 8));
  }
  return pcm;
}

WarEntryInput Pcm(const std::string& samples, int32_t loopCount = 0) {
  WarEntryInput e;
  e.format = PcmFormatBlock(1, RATE, 16);
  e.data = samples;
  e.loopCount = loopCount;
  return e;
}

// A failed ASSERT leaves only this helper. The calling test is marked as failed but keeps running.
void WriteArchive(const std::string& name, const std::vector<WarEntryInput>& entries) {
  std::string error;
  ASSERT_TRUE(WriteWarArchive(name, entries, error)) << error;
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetHeadlessAudio(RATE);
    plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
    plat::ClearRecordedMessageBoxes();
    // Effects must be switched on, or Update drops the requests. args points at status, so a test
    // can change a setting between two updates.
    status.playse = 1;
    args.status = &status;
  }
  void TearDown() override { plat::SetHeadlessAudio(0); }

  // Left channel of frames mixed by the manager's device.
  std::vector<int16_t> Mix(CSoundManager& sound, uint32_t frames) {
    // The mix is interleaved stereo with two values a frame, so the left channel sits at the even
    // indexes.
    std::vector<int16_t> out(frames * 2);
    sound.directSound.device->Mix(out.data(), frames);
    std::vector<int16_t> left;
    for (uint32_t f = 0; f < frames; ++f) left.push_back(out[2 * f]);
    return left;
  }

  q7test::ScopedTempDir dir;
  GameStatus status;
  FrameArgs args;
};

class StartedSoundManagerTest : public SoundManagerTest {
 protected:
  // The base set-up runs first, so the headless rate is in place before a test makes a manager.
  // Entry 0 is a 400-frame ramp, entry 1 is 400 frames of one constant value, entry 2 is two
  // seconds of endlessly looping music, and entry 3 has no samples.
  void SetUp() override {
    SoundManagerTest::SetUp();
    ASSERT_EQ(LoadVorbisDecoder(Q7_BINARY_DIR "/qzvorbis.dll"), 0);
    WriteArchive("sound.dat", {Pcm(FramePcm(400)), Pcm(std::string(800, '\x10')), Pcm(FramePcm(RATE * 2), -1),
                               Pcm(std::string())});
  }
};

TEST_F(StartedSoundManagerTest, RequestsPlayOncePerFrameAndRestart) {
  CSoundManager sound(nullptr);
  ASSERT_TRUE(sound.LoadEffect("sound.dat", 0, 10));
  EXPECT_EQ(sound.framesSincePlayed[10], 0u);
  // Two requests for one slot in a frame merge into one. The numbers -1 and 128 lie just outside
  // the slot range and must be ignored.
  sound.RequestEffect(10);
  sound.RequestEffect(10);
  sound.RequestEffect(-1);
  sound.RequestEffect(128);
  sound.Update(&args);
  EXPECT_TRUE(sound.effectRequests.none());
  EXPECT_TRUE(sound.effectBuffers[10].IsPlaying());
  // A played slot's counter is zeroed and then counted up in the same Update, so it reads 1. Slot
  // 11 was never played and has simply counted its first frame.
  EXPECT_EQ(sound.framesSincePlayed[10], 1u);
  EXPECT_EQ(sound.framesSincePlayed[11], 1u);
  std::vector<int16_t> out = Mix(sound, 150);
  EXPECT_EQ(out[0], 1);  // once, not twice
  EXPECT_EQ(out[149], 150);

  // A request while it plays restarts it; set directly, as most game code does.
  sound.effectRequests.set(10);
  sound.Update(&args);
  // The restart takes slot 10 back to 1, while the untouched slot 11 goes on to 2.
  EXPECT_EQ(sound.framesSincePlayed[10], 1u);
  EXPECT_EQ(sound.framesSincePlayed[11], 2u);
  out = Mix(sound, 400);
  for (uint32_t f = 0; f < 400; ++f) ASSERT_EQ(out[f], static_cast<int16_t>(f + 1)) << f;
  // The mix took exactly the sound's 400 frames, so the buffer has stopped by itself.
  EXPECT_FALSE(sound.effectBuffers[10].IsPlaying());

  // An empty slot is silent.
  sound.RequestEffect(40);
  sound.Update(&args);
  // A request resets the counter even when the slot holds no sound. Without the reset this third
  // Update would have left it at 3.
  EXPECT_EQ(sound.framesSincePlayed[40], 1u);
  EXPECT_EQ(Mix(sound, 1)[0], 0);
}

TEST_F(StartedSoundManagerTest, EffectsOffDropsRequestsAndFreezesCounters) {
  CSoundManager sound(nullptr);
  ASSERT_TRUE(sound.LoadEffect("sound.dat", 1, 5));
  sound.Update(&args);
  sound.Update(&args);
  status.playse = 0;
  sound.RequestEffect(5);
  sound.Update(&args);
  sound.Update(&args);
  // The two updates with effects on counted to 2, and the two with effects off added nothing.
  EXPECT_EQ(sound.framesSincePlayed[5], 2u);
  EXPECT_EQ(sound.framesSincePlayed[0], 2u);
  EXPECT_FALSE(sound.effectBuffers[5].IsPlaying());
  status.playse = 1;
  sound.Update(&args);
  // The request made while effects were off was discarded, not saved up. Switching them on again
  // only resumes the counting, from 2 to 3.
  EXPECT_FALSE(sound.effectBuffers[5].IsPlaying());
  EXPECT_EQ(sound.framesSincePlayed[5], 3u);
}

TEST_F(StartedSoundManagerTest, FadeSendsEachChangedVolumeOnce) {
  CSoundManager sound(nullptr);
  ASSERT_TRUE(sound.OpenStream("sound.dat", 2));
  ASSERT_TRUE(sound.musicStream.Play());
  // A volume that the fade never sends shows whether Update sent one.
  constexpr int32_t UNSENT = -1;
  // Reads the volume back from the stream. If the marker is still there, Update left the stream
  // alone.
  auto sent = [&] {
    int32_t volume = 0;
    EXPECT_TRUE(sound.musicStream.GetVolume(&volume));
    return volume != UNSENT;
  };
  sound.musicFadeStep = -50;
  int sends = 0;
  for (int frame = 1; frame <= 210; ++frame) {
    ASSERT_TRUE(sound.musicStream.SetVolume(UNSENT));
    sound.Update(&args);
    // The manager's own volume drops by 50 a frame and stops at -10000, which it reaches at frame
    // 200.
    EXPECT_EQ(sound.musicVolume, std::max(-50 * frame, -10000));
    if (sent()) {
      ++sends;
      int32_t volume = 0;
      sound.musicStream.GetVolume(&volume);
      EXPECT_EQ(volume, sound.musicVolume);
    }
  }
  // Frames 201 to 210 stay clamped at -10000. The volume no longer changes, so only 200 of the 210
  // updates send one.
  EXPECT_EQ(sends, 200);
  // Extreme steps clamp without overflowing.
  sound.musicFadeStep = INT32_MIN;
  sound.Update(&args);
  EXPECT_EQ(sound.musicVolume, -10000);
  sound.musicFadeStep = INT32_MAX;
  sound.Update(&args);
  EXPECT_EQ(sound.musicVolume, 0);

  // Opening music ends the fade at full volume; a positive step at full volume sends nothing.
  sound.musicFadeStep = -300;
  sound.Update(&args);
  ASSERT_TRUE(sound.OpenStream("sound.dat", 2));
  EXPECT_EQ(sound.musicFadeStep, 0);
  EXPECT_EQ(sound.musicVolume, 0);
  // Starts at 1 so that the 0 checked below must have come from GetVolume.
  int32_t volume = 1;
  ASSERT_TRUE(sound.musicStream.GetVolume(&volume));
  EXPECT_EQ(volume, 0);
  sound.musicFadeStep = 50;
  ASSERT_TRUE(sound.musicStream.SetVolume(UNSENT));
  sound.Update(&args);
  EXPECT_FALSE(sent());
  EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(StartedSoundManagerTest, MissingArchivesAndEntriesShowTheBox) {
  CSoundManager sound(nullptr);
  // Music is opened first so that the checks at the end can show that a failed open takes it away.
  ASSERT_TRUE(sound.OpenStream("sound.dat", 2));
  EXPECT_FALSE(sound.OpenStream("nothing.dat", 23));
  EXPECT_FALSE(sound.OpenStream("sound.dat", 99));
  EXPECT_FALSE(sound.LoadEffect("nothing.dat", 0, 3));
  EXPECT_FALSE(sound.LoadEffect("sound.dat", 3, 4));  // no samples: no buffer
  // Four failed calls give four boxes in call order. An entry missing from an existing archive
  // gets the same text as a missing file, with that archive's name.
  const auto boxes = plat::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text, "必須ファイルが存在しません\nファイル nothing.dat が存在するか確認してください。");
  EXPECT_EQ(boxes[1].text, "必須ファイルが存在しません\nファイル sound.dat が存在するか確認してください。");
  EXPECT_EQ(boxes[2].text, boxes[0].text);
  EXPECT_EQ(boxes[3].text, "SoundBufferが作成できませんでした\nマシン環境が正常ではない可能性があります");
  for (const auto& box : boxes) {
    EXPECT_EQ(box.caption, "error");
    EXPECT_EQ(box.type, plat::MB_OK);
  }
  // The stream was left without a sound.
  EXPECT_FALSE(sound.musicStream.Play());
  EXPECT_FALSE(sound.musicStream.Stop());
  EXPECT_FALSE(sound.musicStream.IsPlaying());
  EXPECT_FALSE(sound.effectBuffers[3].Play());
  // These failures are reported in boxes only, and nothing reaches the log.
  EXPECT_EQ(q7test::ReadFile(dir.File("KST2.LOG")), "");
}

TEST_F(SoundManagerTest, WithoutTheDecoderLibraryTheGameRunsSilent) {
  // The decoder is global and an earlier test may have loaded it, so it is unloaded explicitly.
  // This test uses the base fixture, which does not load it.
  UnloadVorbisDecoder();
  WriteArchive("sound.dat", {Pcm(FramePcm(400))});
  CSoundManager sound(nullptr);
  EXPECT_EQ(q7test::ReadFile(dir.File("KST2.LOG")), "qzvorbis.dll初期化失敗。エラーコード1\r\n");
  EXPECT_FALSE(sound.directSound.device);
  // soundReady is 1 even though there is no device, so it does not tell whether sound can be
  // heard.
  EXPECT_EQ(sound.soundReady, 1);
  // Without a device, loads and opens return false with no box, unlike a missing file on a working
  // device. Requests, fades and updates must also run harmlessly.
  EXPECT_FALSE(sound.LoadEffect("sound.dat", 0, 0));
  EXPECT_FALSE(sound.OpenStream("sound.dat", 0));
  sound.RequestEffect(0);
  sound.musicFadeStep = -50;
  sound.Update(&args);
  EXPECT_FALSE(sound.effectBuffers[0].IsPlaying());
  EXPECT_FALSE(sound.musicStream.IsPlaying());
  EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(SoundManagerTest, WithoutASoundDeviceTheGameRunsSilent) {
  ASSERT_EQ(LoadVorbisDecoder(Q7_BINARY_DIR "/qzvorbis.dll"), 0);
  // A rate of 0 ends the headless mode, so the manager has to open a real output. The driver name
  // set next makes that fail.
  plat::SetHeadlessAudio(0);
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  WriteArchive("sound.dat", {Pcm(FramePcm(400))});
  {
    CSoundManager sound(nullptr);
    EXPECT_EQ(q7test::ReadFile(dir.File("KST2.LOG")), "DirectSound初期化失敗\r\n");
    EXPECT_FALSE(sound.LoadEffect("sound.dat", 0, 0));
    EXPECT_FALSE(sound.OpenStream("sound.dat", 0));
    EXPECT_FALSE(sound.musicReader);
  }
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

}  // namespace
