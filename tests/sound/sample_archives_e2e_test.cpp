// The sample data set's sound archives hold every entry the game loads and opens.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/FrameArgs.h"
#include "platform/audio/Audio.h"
#include "platform/msgbox/MessageBox.h"
#include "scenes/GameStatus.h"
#include "sound/CSoundManager.h"
#include "sslib2/VorbisDecoder.h"

namespace {

class SampleArchivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(Q7_GAME_DIR);
    plat::SetHeadlessAudio(22050);
    plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
    plat::ClearRecordedMessageBoxes();
    ASSERT_EQ(LoadVorbisDecoder(Q7_GAME_DIR "/qzvorbis.dll"), 0);
  }
  void TearDown() override {
    plat::SetHeadlessAudio(0);
    std::filesystem::current_path(previous);
  }
  std::filesystem::path previous;
};

TEST_F(SampleArchivesTest, StartUpLoadsAndEveryMusicEntryOpen) {
  CSoundManager sound(nullptr);
  for (EffectSlot slot = 0; slot <= 22; ++slot) EXPECT_TRUE(sound.LoadEffect("sound.dat", slot, slot)) << slot;
  for (EffectSlot slot = 64; slot <= 87; ++slot) EXPECT_TRUE(sound.LoadEffect("sound.dat", slot - 22, slot)) << slot;
  for (EffectSlot slot = 96; slot <= 115; ++slot) EXPECT_TRUE(sound.LoadEffect("sound.dat", slot - 30, slot)) << slot;
  for (EffectSlot slot = 116; slot <= 118; ++slot) EXPECT_TRUE(sound.LoadEffect("sound2.dat", slot - 116, slot)) << slot;
  for (int32_t entry : {23, 24, 29, 30, 31, 36, 39}) {
    ASSERT_TRUE(sound.OpenStream("sound.dat", entry)) << entry;
    EXPECT_GT(sound.musicReader->GetLength(), 22050u) << entry;
    EXPECT_TRUE(sound.musicStream.Play()) << entry;
    EXPECT_TRUE(sound.musicStream.IsPlaying()) << entry;
  }
  ASSERT_TRUE(sound.OpenStream("sound.dat", 23));
  EXPECT_EQ(sound.musicReader->GetLoopCount(), -1);
  EXPECT_LT(sound.musicReader->GetLoopStart(), sound.musicReader->GetLoopEnd());
  EXPECT_LE(sound.musicReader->GetLoopEnd(), sound.musicReader->GetLength());

  GameStatus status;
  status.playse = 1;
  FrameArgs args;
  args.status = &status;
  sound.RequestEffect(10);
  sound.Update(&args);
  EXPECT_TRUE(sound.effectBuffers[10].IsPlaying());
  EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

}  // namespace
