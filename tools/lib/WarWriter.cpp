/*
 * Builds sound archives in memory or on disk and gathers their entries from a manifest and the
 * sound files it names. ReadWarManifest loads each file, through ReadWaveFile and ParseWave for
 * the wave codecs, and yields entries in index order. BuildWarArchive then lays out a header, a
 * fixed-stride directory and the data blocks, filling each directory slot once its block's offset
 * is known. Multi-byte numbers are little-endian, put together byte by byte by the small helpers
 * at the top.
 */
#include "tools/lib/WarWriter.h"

#include <map>
#include <sstream>

#include "platform/fs/Fs.h"

namespace {

void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
}

// Overwrites four bytes that must already exist; the directory is sized before it is filled.
void SetU32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

uint32_t GetU32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    // The cast through uint8_t stops a signed char of 0x80 or more from spreading ones into the
    // higher bytes.
    v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  }
  return v;
}

// The data block of an entry as it lies in the archive.
std::string DataBlock(const WarEntryInput& e) {
  // Codec 2 is stored bare; any other codec gets two length fields, then the format block and the
  // samples.
  if ((e.codec & 0xFF) == 2) {
    return e.data;
  }
  std::string block;
  PutU32(block, static_cast<uint32_t>(e.format.size()));
  PutU32(block, static_cast<uint32_t>(e.data.size()));
  return block + e.format + e.data;
}

}  // namespace

bool BuildWarArchive(const std::vector<WarEntryInput>& entries, std::string& out, std::string& error,
                     WarLayout layout) {
  // The header length counts from offset 8 and must hold the entry count and the stride, 8 bytes;
  // a directory slot has six 4-byte fields, 24 bytes.
  if (layout.headerLength < 8 || layout.stride < 24) {
    error = "header length must be at least 8 and stride at least 24";
    return false;
  }
  // With the default layout and two entries this is 8 + 8 + 48 = 64, the offset of the first data
  // block.
  const uint64_t directoryEnd = 8 + static_cast<uint64_t>(layout.headerLength) +
                                static_cast<uint64_t>(layout.stride) * entries.size();
  std::string archive("war ", 4);
  PutU32(archive, layout.headerLength);
  PutU32(archive, static_cast<uint32_t>(entries.size()));
  PutU32(archive, layout.stride);
  archive.resize(directoryEnd, '\0');
  // Maps a block's full contents to its offset, so equal blocks are stored once and their
  // directory slots point to the same place.
  std::map<std::string, uint32_t> placed;
  for (size_t i = 0; i < entries.size(); ++i) {
    const WarEntryInput& e = entries[i];
    const std::string block = DataBlock(e);
    auto found = placed.find(block);
    if (found == placed.end()) {
      // Offsets are stored in 32 bits, so the size is checked before the block is appended.
      if (archive.size() + block.size() > 0xFFFFFFFFull) {
        error = "archive larger than 4 GiB";
        return false;
      }
      found = placed.emplace(block, static_cast<uint32_t>(archive.size())).first;
      archive += block;
    }
    const size_t at = 8 + layout.headerLength + i * layout.stride;
    SetU32(archive, at, found->second);
    SetU32(archive, at + 4, static_cast<uint32_t>(block.size()));
    SetU32(archive, at + 8, e.loopStart);
    SetU32(archive, at + 12, e.loopEnd);
    SetU32(archive, at + 16, static_cast<uint32_t>(e.loopCount));
    // The low byte comes from the codec alone: codec 2 with extraFlags 0x1FF is stored as 0x102.
    SetU32(archive, at + 20, (e.codec & 0xFF) | (e.extraFlags & ~0xFFu));
  }
  out = std::move(archive);
  return true;
}

bool WriteWarArchive(const std::string& path, const std::vector<WarEntryInput>& entries, std::string& error,
                     WarLayout layout) {
  std::string bytes;
  if (!BuildWarArchive(entries, bytes, error, layout)) {
    return false;
  }
  if (!plat::WriteFileAtomic(path, bytes)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Stereo 16-bit at 44100 gives a block align of 2 * 16 / 8 = 4 and a byte rate of 176400.
std::string PcmFormatBlock(uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
  std::string block;
  PutU16(block, 1);
  PutU16(block, channels);
  PutU32(block, rate);
  PutU32(block, rate * blockAlign);
  PutU16(block, blockAlign);
  PutU16(block, bits);
  return block;
}

void SetAdpcmByteRate(std::string& format) {
  // Samples per block is the 16-bit field at offset 18, so a shorter block cannot be corrected.
  if (format.size() < 20) {
    return;
  }
  const uint16_t tag = static_cast<uint16_t>(static_cast<uint8_t>(format[0]) | (static_cast<uint8_t>(format[1]) << 8));
  if (tag != 0x0002 && tag != 0x0011) {
    return;
  }
  const uint32_t rate = GetU32(format, 4);
  const uint32_t blockAlign = static_cast<uint8_t>(format[12]) | (static_cast<uint8_t>(format[13]) << 8);
  const uint32_t perBlock = static_cast<uint8_t>(format[18]) | (static_cast<uint8_t>(format[19]) << 8);
  if (perBlock != 0) {
    // The product can pass 32 bits, hence the wide multiply. For rate 22050, block align 512 and
    // 1012 samples per block the result is 11155, rounded down.
    SetU32(format, 8, static_cast<uint32_t>(static_cast<uint64_t>(rate) * blockAlign / perBlock));
  }
}

// Walks the chunks in file order and skips unknown ones; a repeated chunk replaces the earlier
// one. On failure, format or samples may already have been changed.
bool ParseWave(const std::string& bytes, std::string& format, std::string& samples, std::string& error) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    error = "not a RIFF wave file";
    return false;
  }
  bool haveFormat = false;
  bool haveData = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    uint64_t size = GetU32(bytes, at + 4);
    const size_t body = at + 8;
    // Streamed writers may leave the data size open (0 or all ones): the data runs to the end.
    if (id == "data" && (size == 0 || size == 0xFFFFFFFFu || body + size > bytes.size())) {
      size = bytes.size() - body;
    }
    if (body + size > bytes.size()) {
      error = "truncated chunk " + id;
      return false;
    }
    if (id == "fmt ") {
      format = bytes.substr(body, size);
      haveFormat = true;
    } else if (id == "data") {
      samples = bytes.substr(body, size);
      haveData = true;
    }
    // RIFF chunks start on even offsets, so an odd size is followed by one pad byte that the size
    // does not count.
    at = body + size + (size & 1);
  }
  if (!haveFormat || !haveData) {
    error = "wave file without fmt or data chunk";
    return false;
  }
  return true;
}

bool ReadWaveFile(const std::string& path, std::string& format, std::string& samples, std::string& error) {
  std::string bytes;
  if (!plat::ReadWholeFile(path, bytes)) {
    error = "cannot read " + path;
    return false;
  }
  if (!ParseWave(bytes, format, samples, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Fields are split at whitespace, so a file name cannot contain any. The entries list is replaced
// only after all lines have been read.
bool ReadWarManifest(const std::string& text, const std::string& baseDir, std::vector<WarEntryInput>& entries,
                     std::string& error) {
  std::map<uint32_t, WarEntryInput> byIndex;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (const size_t hash = line.find('#'); hash != std::string::npos) {
      line.erase(hash);
    }
    std::istringstream fields(line);
    std::string range;
    std::string codec;
    std::string file;
    if (!(fields >> range)) {
      continue;
    }
    if (!(fields >> codec >> file)) {
      error = where + "expected <index> <codec> <file>";
      return false;
    }
    WarEntryInput entry;
    if (fields >> entry.loopStart) {
      if (!(fields >> entry.loopEnd >> entry.loopCount)) {
        error = where + "loop points need <loopStart> <loopEnd> <loopCount>";
        return false;
      }
      // Optional, and read as decimal: the flag 0x100 is written 256.
      fields >> entry.extraFlags;
    }
    unsigned long first = 0;
    unsigned long last = 0;
    try {
      const size_t dash = range.find('-');
      first = std::stoul(range.substr(0, dash));
      // "3-5" gives 3 to 5 and "7" gives 7 to 7; a missing number makes stoul throw, which becomes
      // the bad index error.
      last = dash == std::string::npos ? first : std::stoul(range.substr(dash + 1));
    } catch (const std::exception&) {
      error = where + "bad index " + range;
      return false;
    }
    if (last < first || last > 0xFFFF) {
      error = where + "bad index range " + range;
      return false;
    }
    const std::string path = file.front() == '/' ? file : baseDir + "/" + file;
    std::string errorText;
    if (codec == "pcm" || codec == "acm") {
      entry.codec = codec == "pcm" ? 0 : 1;
      if (!ReadWaveFile(path, entry.format, entry.data, errorText)) {
        error = where + errorText;
        return false;
      }
      if (entry.codec == 1) {
        SetAdpcmByteRate(entry.format);
      }
    } else if (codec == "ogg") {
      entry.codec = 2;
      if (!plat::ReadWholeFile(path, entry.data)) {
        error = where + "cannot read " + path;
        return false;
      }
    } else {
      error = where + "unknown codec " + codec;
      return false;
    }
    // Every index in the range gets its own copy of the entry; BuildWarArchive later stores their
    // equal data once.
    for (unsigned long i = first; i <= last; ++i) {
      if (!byIndex.emplace(static_cast<uint32_t>(i), entry).second) {
        error = where + "entry " + std::to_string(i) + " given twice";
        return false;
      }
    }
  }
  entries.clear();
  for (const auto& [index, spec] : byIndex) {
    // The map iterates in ascending order, so the first gap shows as a mismatch: indices 0, 1 and
    // 3 report entry 2 missing.
    if (index != entries.size()) {
      error = "entry " + std::to_string(entries.size()) + " missing";
      return false;
    }
    entries.push_back(spec);
  }
  return true;
}
