#pragma once
// Sound fixtures made by the tests: PCM of known samples, archives from the archive writer, compressed
// data from ffmpeg, and a device that mixes only when a test asks it to.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/WarWriter.h"

namespace soundtest {

// 16-bit samples whose value is frame + 1 in every channel (0 stays free for silence);
// 8-bit samples are (frame + 1) & 0xFF.
std::string FramePcm(uint32_t frames, uint16_t channels, uint16_t bits);
// A 16-bit sine of the given peak amplitude.
std::string SinePcm(uint32_t frames, uint16_t channels, uint32_t rate, double frequency, double amplitude);
// The 16-bit sample of a channel at a frame of interleaved PCM.
int16_t SampleAt(const std::string& pcm, uint16_t channels, uint32_t frame, uint16_t channel);

// A RIFF wave file of the format block and samples.
std::string WaveFileBytes(const std::string& format, const std::string& samples);

WarEntryInput PcmEntry(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples,
                      uint32_t loopStart = 0, uint32_t loopEnd = 0, int32_t loopCount = 0);

// Writes the archive; fails the test when the writer refuses.
void WriteArchive(const std::string& path, const std::vector<WarEntryInput>& entries, WarLayout layout = {});

// Encodes 16-bit PCM with ffmpeg ("-c:a adpcm_ms -block_size 512", "-c:a libvorbis -q:a 2", ...).
// Returns the encoded file's bytes, "" when ffmpeg failed.
std::string EncodeWithFfmpeg(const std::string& dir, uint16_t channels, uint32_t rate, const std::string& pcm,
                             const std::string& codecArgs, const std::string& extension);
// A compressed-wave entry from a wave file made by ffmpeg.
WarEntryInput AcmEntryFromWave(const std::string& waveBytes);

// Loads the project's decoder library from the build folder.
bool LoadTestDecoder();

// Makes devices created in its lifetime mix only through Mix, at the given rate.
class HeadlessAudio {
 public:
  explicit HeadlessAudio(uint32_t rate);
  ~HeadlessAudio();
  HeadlessAudio(const HeadlessAudio&) = delete;
  HeadlessAudio& operator=(const HeadlessAudio&) = delete;
};

}  // namespace soundtest
