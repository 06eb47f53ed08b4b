#pragma once
// Writes sound archives ("war ") in the layout the game's archive reader expects, and reads the
// wave files (RIFF) their PCM and compressed entries are made from.
#include <cstdint>
#include <string>
#include <vector>

struct WarEntryInput {
  uint32_t codec = 0;       // 0 PCM, 1 compressed wave, 2 Ogg Vorbis (any byte is stored as given)
  std::string format;       // codecs 0 and 1: the wave format block as stored
  std::string data;         // codecs 0 and 1: the sample data; codec 2: the whole Ogg Vorbis stream
  uint32_t loopStart = 0;   // frames
  uint32_t loopEnd = 0;     // frames
  int32_t loopCount = 0;    // 0 once, negative endless, n > 0 n jumps back
  uint32_t extraFlags = 0;  // flag bits above the codec byte (0x100: long sound)
};

// Header length (bytes from offset 8 to the directory) and directory stride; the extra bytes of
// either are written as zero.
struct WarLayout {
  uint32_t headerLength = 8;
  uint32_t stride = 24;
};

// The archive's bytes: header, directory, then the data blocks; entries with identical data share one
// block. False (and an explanation in error) for a layout too small for its fields or an archive past
// 4 GiB.
bool BuildWarArchive(const std::vector<WarEntryInput>& entries, std::string& out, std::string& error,
                     WarLayout layout = {});
bool WriteWarArchive(const std::string& path, const std::vector<WarEntryInput>& entries, std::string& error,
                     WarLayout layout = {});

// The 16-byte PCM wave format of interleaved samples.
std::string PcmFormatBlock(uint16_t channels, uint32_t rate, uint16_t bits);

// For an MS or IMA ADPCM format block: sets the average byte rate to rate x block align / samples per
// block, the rate the game's length estimate and seeks rely on (some encoders store their bit rate
// there instead). Other blocks stay as they are.
void SetAdpcmByteRate(std::string& format);

// The "fmt " and "data" chunks of a RIFF wave file.
bool ParseWave(const std::string& bytes, std::string& format, std::string& samples, std::string& error);
bool ReadWaveFile(const std::string& path, std::string& format, std::string& samples, std::string& error);

// Reads a manifest of entries, one line each: "<first>[-<last>] <pcm|acm|ogg> <file> [<loopStart>
// <loopEnd> <loopCount> [<extraFlags>]]"; '#' starts a comment. Files are relative to baseDir.
// The format blocks of "acm" entries get SetAdpcmByteRate.
// Every index from 0 up must be given exactly once.
bool ReadWarManifest(const std::string& text, const std::string& baseDir, std::vector<WarEntryInput>& entries,
                     std::string& error);
