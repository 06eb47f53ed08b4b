// The compressed-wave conversion: MP3 is split into frames by the parser whatever its block size,
// and no decoder reads past the source bytes it is given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/acm/Acm.h"
#include "tests/support/GuardedBuffer.h"
#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t RATE = 22050;

// A mono MPEG layer 3 wave format block (tag 0x55) with its 12 extra bytes.
std::string Mp3Format(uint16_t blockAlign) {
  plat::WaveFormatEx f{};
  f.formatTag = 0x0055;
  f.channels = 1;
  f.samplesPerSec = RATE;
  f.avgBytesPerSec = 4000;
  f.blockAlign = blockAlign;
  f.bitsPerSample = 0;
  f.cbSize = 12;
  std::string block(reinterpret_cast<const char*>(&f), sizeof f);
  const uint8_t extra[12] = {1, 0, 2, 0, 0, 0, 0x9C, 0, 1, 0, 0x71, 5};
  return block + std::string(reinterpret_cast<const char*>(extra), sizeof extra);
}

// All PCM bytes one conversion of the whole source gives, the source read from where it lies.
size_t ConvertAll(const std::string& format, const uint8_t* source, uint32_t bytes) {
  const auto* block = reinterpret_cast<const uint8_t*>(format.data());
  plat::WaveFormatEx pcm{};
  pcm.formatTag = plat::WAVE_FORMAT_PCM;
  EXPECT_TRUE(plat::acmFormatSuggest(block, static_cast<uint32_t>(format.size()), &pcm, sizeof pcm,
                                     plat::ACM_FORMATSUGGESTF_WFORMATTAG));
  plat::HACMSTREAM stream = nullptr;
  EXPECT_TRUE(plat::acmStreamOpen(&stream, block, static_cast<uint32_t>(format.size()), &pcm, 0));
  if (stream == nullptr) return 0;
  uint32_t room = 0;
  EXPECT_TRUE(plat::acmStreamSize(stream, bytes, &room, plat::ACM_STREAMSIZEF_SOURCE));
  std::vector<uint8_t> out(room);
  plat::AcmStreamHeader header;
  header.source = source;
  header.sourceLength = bytes;
  header.destination = out.data();
  header.destinationLength = room;
  EXPECT_TRUE(plat::acmStreamPrepareHeader(stream, &header, 0));
  EXPECT_TRUE(plat::acmStreamConvert(stream, &header, 0));
  EXPECT_EQ(header.sourceLengthUsed, bytes);
  plat::acmStreamUnprepareHeader(stream, &header, 0);
  plat::acmStreamClose(stream, 0);
  return header.destinationLengthUsed;
}

TEST(AcmConversion, Mp3FramesAreAllDecodedFromTheirOwnBytesOnly) {
  q7test::ScopedTempDir dir;
  const std::string file = dir.File("tone.mp3");
  q7test::Shell("ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2 "
                "-ac 1 -c:a libmp3lame -b:a 32k -write_xing 0 -id3v2_version 0 " + file);
  const std::string mp3 = q7test::ReadFile(file);
  ASSERT_GT(mp3.size(), 1000u) << "ffmpeg could not encode MP3";
  // The last frame ends where readable memory ends.
  const q7test::GuardedBuffer source(mp3);
  for (uint16_t blockAlign : {uint16_t{1}, uint16_t{104}, uint16_t{4096}}) {
    SCOPED_TRACE(blockAlign);
    const size_t pcm = ConvertAll(Mp3Format(blockAlign), source.data(), static_cast<uint32_t>(source.size()));
    // Two seconds of samples, the encoder's delay and padding: every frame, the last one too.
    EXPECT_GE(pcm, 2 * RATE * 2u);
    EXPECT_LE(pcm, (2 * RATE + 3 * 1152) * 2u);
  }
}

TEST(AcmConversion, DestinationSizeIsBoundedWhateverTheRatesClaim) {
  // 200 kHz stereo from 100 bytes a second: the rates promise 64 million frames for 16 KiB.
  std::string format = Mp3Format(1);
  plat::WaveFormatEx f{};
  std::memcpy(&f, format.data(), sizeof f);
  f.channels = 2;
  f.samplesPerSec = 200000;
  f.avgBytesPerSec = 100;
  std::memcpy(format.data(), &f, sizeof f);
  const auto* block = reinterpret_cast<const uint8_t*>(format.data());
  plat::WaveFormatEx pcm{};
  pcm.formatTag = plat::WAVE_FORMAT_PCM;
  ASSERT_TRUE(plat::acmFormatSuggest(block, static_cast<uint32_t>(format.size()), &pcm, sizeof pcm,
                                     plat::ACM_FORMATSUGGESTF_WFORMATTAG));
  plat::HACMSTREAM stream = nullptr;
  ASSERT_TRUE(plat::acmStreamOpen(&stream, block, static_cast<uint32_t>(format.size()), &pcm, 0));
  uint32_t room = 0;
  EXPECT_TRUE(plat::acmStreamSize(stream, 16384, &room, plat::ACM_STREAMSIZEF_SOURCE));
  EXPECT_EQ(room, (16384u * 64 + 4608) * 4);
  plat::acmStreamClose(stream, 0);
}

}  // namespace
