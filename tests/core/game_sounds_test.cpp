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
    // Entry n of "sound.dat" plays 1000 + n, of "sound2.dat" 2000 + n; an empty slot plays silence.
    const struct {
      EffectSlot slot;
      int16_t plays;
    } ends[] = {{0, 1000},   {22, 1022},  {23, 0},     {63, 0},     {64, 1042},  {87, 1065}, {88, 0},
                {95, 0},     {96, 1066},  {115, 1085}, {116, 2000}, {117, 2001}, {118, 2002}, {119, 0},
                {127, 0}};
    for (const auto& e : ends) EXPECT_EQ(Played(sound, e.slot), e.plays) << e.slot;
    ASSERT_NE(sound.musicReader, nullptr);
    EXPECT_EQ(sound.musicReader->GetLength(), FRAMES + 23);
    EXPECT_FALSE(sound.musicStream.IsPlaying());  // opened, not started
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
    EXPECT_EQ(q7test::ReadFile("KST2.LOG"), "サウンドロード開始\r\nサウンドロード終了\r\n");
  }
  plat::SetHeadlessAudio(0);
}

}  // namespace
