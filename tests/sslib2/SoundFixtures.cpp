/*
 * Builds the sound tests' input as byte strings and archive entries. The PCM makers yield raw
 * samples, which can go into an archive through PcmEntry and WriteArchive, into a wave file
 * through WaveFileBytes, or through ffmpeg. ParseWave turns an encoded wave file back into an
 * entry. Multi-byte values are written low byte first whatever the host, and HeadlessAudio changes
 * one global setting for its lifetime.
 */
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/Audio.h"
#include "sslib2/VorbisDecoder.h"
#include "tests/support/TempDir.h"

namespace soundtest {

namespace {

// The value 0x00010203 becomes the bytes 03 02 01 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutS16(std::string& out, int16_t v) {
  // The cast to unsigned keeps the sign bit from spreading: -2 is 0xFFFE and is written as FE FF.
  out.push_back(static_cast<char>(static_cast<uint16_t>(v) & 0xFF));
  out.push_back(static_cast<char>(static_cast<uint16_t>(v) >> 8));
}

}  // namespace

std::string FramePcm(uint32_t frames, uint16_t channels, uint16_t bits) {
  std::string pcm;
  for (uint32_t f = 0; f < frames; ++f) {
    for (uint16_t c = 0; c < channels; ++c) {
      if (bits == 8) {
        // Eight-bit values wrap, so frame 255 is stored as 0.
        pcm.push_back(static_cast<char>((f + 1) & 0xFF));
      } else {
        PutS16(pcm, static_cast<int16_t>(f + 1));
      }
    }
  }
  return pcm;
}

std::string SinePcm(uint32_t frames, uint16_t channels, uint32_t rate, double frequency, double amplitude) {
  std::string pcm;
  for (uint32_t f = 0; f < frames; ++f) {
    const double v = amplitude * std::sin(2.0 * M_PI * frequency * f / rate);
    for (uint16_t c = 0; c < channels; ++c) {
      // Rounds to the nearest integer. The amplitude must not exceed 32767, or the value no longer
      // fits the sample.
      PutS16(pcm, static_cast<int16_t>(std::lrint(v)));
    }
  }
  return pcm;
}

int16_t SampleAt(const std::string& pcm, uint16_t channels, uint32_t frame, uint16_t channel) {
  // Counted in bytes: frame 3 of channel 1 in stereo is (3 * 2 + 1) * 2 = 14. The frame must lie
  // inside the data.
  const size_t at = (static_cast<size_t>(frame) * channels + channel) * 2;
  return static_cast<int16_t>(static_cast<uint8_t>(pcm[at]) | (static_cast<uint8_t>(pcm[at + 1]) << 8));
}

std::string WaveFileBytes(const std::string& format, const std::string& samples) {
  std::string body = "WAVE";
  body += "fmt ";
  PutU32(body, static_cast<uint32_t>(format.size()));
  body += format;
  body += "data";
  PutU32(body, static_cast<uint32_t>(samples.size()));
  body += samples;
  std::string file = "RIFF";
  // The RIFF size counts what follows it. A 16-byte format and 400 sample bytes give 4 + 8 + 16 +
  // 8 + 400 = 436.
  PutU32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

WarEntryInput PcmEntry(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples,
                      uint32_t loopStart, uint32_t loopEnd, int32_t loopCount) {
  WarEntryInput e;
  e.codec = 0;
  e.format = PcmFormatBlock(channels, rate, bits);
  e.data = samples;
  e.loopStart = loopStart;
  e.loopEnd = loopEnd;
  e.loopCount = loopCount;
  return e;
}

void WriteArchive(const std::string& path, const std::vector<WarEntryInput>& entries, WarLayout layout) {
  std::string error;
  ASSERT_TRUE(WriteWarArchive(path, entries, error, layout)) << error;
}

std::string EncodeWithFfmpeg(const std::string& dir, uint16_t channels, uint32_t rate, const std::string& pcm,
                             const std::string& codecArgs, const std::string& extension) {
  const std::string input = dir + "/ffmpeg_in.raw";
  const std::string output = dir + "/ffmpeg_out." + extension;
  q7test::WriteFile(input, pcm);
  // codecArgs stays unquoted so that the shell splits it into separate options. The input is
  // declared as s16le, so pcm must be 16-bit. File names are fixed and -y overwrites, so each call
  // replaces the files of the one before.
  const std::string command = "ffmpeg -nostdin -loglevel error -y -f s16le -ar " + std::to_string(rate) + " -ac " +
                              std::to_string(channels) + " -i '" + input + "' " + codecArgs + " '" + output + "'";
  if (std::system(command.c_str()) != 0) {
    return "";
  }
  return q7test::ReadFile(output);
}

WarEntryInput AcmEntryFromWave(const std::string& waveBytes) {
  WarEntryInput e;
  e.codec = 1;
  std::string error;
  // A parse error marks the test as failed, but the entry is still returned.
  EXPECT_TRUE(ParseWave(waveBytes, e.format, e.data, error)) << error;
  return e;
}

bool LoadTestDecoder() { return LoadVorbisDecoder(Q7_BINARY_DIR "/qzvorbis.dll") == 0; }

HeadlessAudio::HeadlessAudio(uint32_t rate) { plat::SetHeadlessAudio(rate); }
// Sets the rate to 0 and does not restore an earlier one, so a nested instance would end the outer
// one's headless mode too.
HeadlessAudio::~HeadlessAudio() { plat::SetHeadlessAudio(0); }

}  // namespace soundtest
