/*
 * Puts audio into headless mode and loads the Vorbis decoder for as long as the object lives, and
 * writes a sound archive in the rate that the headless audio was given.
 */
#include "tests/screens/ending_music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/msgbox/MessageBox.h"
#include "sslib2/VorbisDecoder.h"
#include "tools/lib/WarWriter.h"

namespace endingtest {

namespace {

constexpr uint32_t MUSIC_RATE = 22050;

}  // namespace

MusicArchive::MusicArchive() {
  plat::SetHeadlessAudio(MUSIC_RATE);
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  EXPECT_EQ(LoadVorbisDecoder(Q7_BINARY_DIR "/qzvorbis.dll"), 0);
}

MusicArchive::~MusicArchive() { plat::SetHeadlessAudio(0); }

void MusicArchive::Write(int32_t entry) {
  // One slot more than the index, so that the given entry comes last: 39 makes 40 entries, numbers
  // 0 to 38 having a format but no data.
  std::vector<WarEntryInput> entries(static_cast<size_t>(entry) + 1);
  for (WarEntryInput& e : entries) e.format = PcmFormatBlock(1, MUSIC_RATE, 16);
  WarEntryInput& music = entries[static_cast<size_t>(entry)];
  music.data = std::string(MUSIC_RATE, '\0');
  music.loopCount = -1;
  std::string error;
  EXPECT_TRUE(WriteWarArchive("sound.dat", entries, error)) << error;
}

}  // namespace endingtest
