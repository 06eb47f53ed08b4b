// The sample data set's sound archives hold every entry the game loads and opens.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/FrameArgs.h"
#include "core/RunGame.h"
#include "platform/audio/Audio.h"
#include "platform/msgbox/MessageBox.h"
#include "scenes/GameStatus.h"
#include "sound/CSoundManager.h"
#include "sslib2/VorbisDecoder.h"
#include "tests/support/TempDir.h"

namespace {

class SampleArchivesTest : public ::testing::Test {
 protected:
  // The audio mode, message box mode and decoder are global state, so all are set before a test
  // constructs its CSoundManager. Clearing the recorded boxes keeps those of earlier tests out of
  // the checks.
  void SetUp() override {
    // The archives in a folder of their own (the current one): the start-up loads log there.
    for (const char* name : {"sound.dat", "sound2.dat"})
      std::filesystem::create_symlink(std::filesystem::path(Q7_GAME_DIR) / name, dir.File(name));
    plat::SetHeadlessAudio(22050);
    plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
    plat::ClearRecordedMessageBoxes();
    ASSERT_EQ(LoadVorbisDecoder(Q7_GAME_DIR "/qzvorbis.dll"), 0);
  }
  void TearDown() override {
    plat::SetHeadlessAudio(0);
  }
  q7test::ScopedTempDir dir;
};

TEST_F(SampleArchivesTest, StartUpLoadsAndEveryMusicEntryOpen) {
  CSoundManager sound(nullptr);
  LoadGameSounds(sound);  // every failed load shows a box
  EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
  // Play succeeds only for a slot that holds a buffer, so this samples slots across the table.
  // Stop silences each one before the next.
  for (EffectSlot slot : {0, 22, 64, 87, 96, 115, 116, 118}) {
    EXPECT_TRUE(sound.effectBuffers[slot].Play()) << slot;
    sound.effectBuffers[slot].Stop();
  }
  for (int32_t entry : {23, 24, 29, 30, 31, 36, 39}) {
    ASSERT_TRUE(sound.OpenStream("sound.dat", entry)) << entry;
    EXPECT_GT(sound.musicReader->GetLength(), 22050u) << entry;
    EXPECT_TRUE(sound.musicStream.Play()) << entry;
    EXPECT_TRUE(sound.musicStream.IsPlaying()) << entry;
  }
  // Entry 23 is opened again because the loop above left the last entry, 39, in the stream. Its
  // loop count is -1, and its loop must be a non-empty range inside the sound.
  ASSERT_TRUE(sound.OpenStream("sound.dat", 23));
  EXPECT_EQ(sound.musicReader->GetLoopCount(), -1);
  EXPECT_LT(sound.musicReader->GetLoopStart(), sound.musicReader->GetLoopEnd());
  EXPECT_LE(sound.musicReader->GetLoopEnd(), sound.musicReader->GetLength());

  GameStatus status;
  status.playse = 1;
  FrameArgs args;
  args.status = &status;
  // The request only marks the slot. Update starts the buffer, and does so only because playse is
  // 1.
  sound.RequestEffect(10);
  sound.Update(&args);
  EXPECT_TRUE(sound.effectBuffers[10].IsPlaying());
  EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

}  // namespace
