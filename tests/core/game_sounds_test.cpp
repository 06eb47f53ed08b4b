// The run function's sound loads, on archives whose entries each hold one sample value of their own:
// what each effect slot plays shows the archive entry the start-up put there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RunGame.h"
#include "platform/audio/Audio.h"
#include "platform/msgbox/MessageBox.h"
#include "sound/CSoundManager.h"
#include "sslib2/VorbisDecoder.h"
#include "tests/support/TempDir.h"
#include "tools/lib/WarWriter.h"

namespace {

constexpr uint32_t RATE = 22050;
constexpr uint32_t FRAMES = 64;

// 16-bit mono samples all of the value; the entry's frame count tells the music entries apart.
WarEntryInput Constant(int16_t value, uint32_t frames = FRAMES) {
  WarEntryInput e;
  e.format = PcmFormatBlock(1, RATE, 16);
  for (uint32_t f = 0; f < frames; ++f) {
    e.data.push_back(static_cast<char>(value & 0xFF));
    e.data.push_back(static_cast<char>((value >> 8) & 0xFF));
  }
  return e;
}

void WriteArchive(const std::string& name, int16_t base, int count) {
  std::vector<WarEntryInput> entries;
  for (int e = 0; e < count; ++e) entries.push_back(Constant(static_cast<int16_t>(base + e), FRAMES + e));
  std::string error;
  ASSERT_TRUE(WriteWarArchive(name, entries, error)) << error;
}

// The first sample that the slot's effect plays alone; 0 when it plays nothing.
int16_t Played(CSoundManager& sound, EffectSlot slot) {
  if (!sound.effectBuffers[slot].Play()) return 0;
  int16_t out[2] = {};
  sound.directSound.device->Mix(out, 1);
  sound.effectBuffers[slot].Stop();
  return out[0];
}

TEST(GameSounds, EffectSlotsTakeTheirEntriesAndTheMusicOpensEntry23) {
  q7test::ScopedTempDir dir;
  plat::SetHeadlessAudio(RATE);
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  plat::ClearRecordedMessageBoxes();
  ASSERT_EQ(LoadVorbisDecoder(Q7_BINARY_DIR "/qzvorbis.dll"), 0);
  WriteArchive("sound.dat", 1000, 86);
  WriteArchive("sound2.dat", 2000, 3);
  {
    CSoundManager sound(nullptr);
    LoadGameSounds(sound);
    std::vector<int16_t> expected(EFFECT_SLOT_COUNT, 0);
    for (EffectSlot slot = 0; slot <= 22; ++slot) expected[slot] = static_cast<int16_t>(1000 + slot);
    for (EffectSlot slot = 64; slot <= 87; ++slot) expected[slot] = static_cast<int16_t>(1000 + slot - 22);
    for (EffectSlot slot = 96; slot <= 115; ++slot) expected[slot] = static_cast<int16_t>(1000 + slot - 30);
    for (EffectSlot slot = 116; slot <= 118; ++slot) expected[slot] = static_cast<int16_t>(2000 + slot - 116);
    for (EffectSlot slot = 0; slot < EFFECT_SLOT_COUNT; ++slot) EXPECT_EQ(Played(sound, slot), expected[slot]) << slot;
    ASSERT_NE(sound.musicReader, nullptr);
    EXPECT_EQ(sound.musicReader->GetLength(), FRAMES + 23);
    EXPECT_FALSE(sound.musicStream.IsPlaying());  // opened, not started
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
    EXPECT_EQ(q7test::ReadFile("KST2.LOG"), "サウンドロード開始\r\nサウンドロード終了\r\n");
  }
  plat::SetHeadlessAudio(0);
}

}  // namespace
