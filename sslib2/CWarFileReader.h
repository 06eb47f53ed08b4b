#pragma once
// Sound archives ("war "): a directory of numbered entries, each a PCM wave, a compressed wave or an
// Ogg Vorbis stream with its loop points.
#include <cstdint>
#include <memory>
#include <string>

#include "sslib2/CFileHandle.h"
#include "sslib2/CWaveReader.h"

#pragma pack(push, 1)
struct WarEntry {
  uint32_t dataOffset;
  uint32_t dataSize;
  uint32_t loopStart;
  uint32_t loopEnd;
  int32_t loopCount;
  uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(WarEntry) == 24);

constexpr uint32_t WAR_CODEC_PCM = 0;
constexpr uint32_t WAR_CODEC_ACM = 1;
constexpr uint32_t WAR_CODEC_OGG = 2;
constexpr uint32_t WAR_CODEC_MASK = 0xFF;
constexpr uint32_t WAR_FLAG_LONG = 0x100;

// The largest wave format block an entry may have; the block is also never read past the file's end.
constexpr uint32_t WAR_MAX_FORMAT_BYTES = 4096;

// Validates the header, reads entry index and leaves the file at the entry's data.
bool WarReadEntry(sslib2::CFileHandle& file, int32_t index, WarEntry* entry);
// The inner reader of the entry's codec, or none. The handle is the reader's on success and closed
// on failure.
std::unique_ptr<sslib2::CWaveReader> WarCreateReader(const WarEntry& entry, sslib2::CFileHandle&& file);
std::unique_ptr<sslib2::CWaveReader> WarCreatePlainReader(sslib2::CFileHandle&& file, const WarEntry& entry);
std::unique_ptr<sslib2::CWaveReader> WarCreateAcmReader(sslib2::CFileHandle&& file, const WarEntry& entry);
std::unique_ptr<sslib2::CWaveReader> WarCreateOggReader(sslib2::CFileHandle&& file, const WarEntry& entry);

namespace sslib2 {

class CWarFileReader : public CWaveReader {
 public:
  CWarFileReader() = default;
  ~CWarFileReader() override;

  // Fails when already open.
  bool Open(const std::string& archiveName, int32_t index);

  void Close() override;
  bool IsOpen() const override;
  bool Read(void* destination, uint32_t bytes, uint32_t* delivered) override;
  bool Seek(uint32_t frame) override;
  uint32_t Tell() override;
  bool IsEOF() const override;
  PCMWAVEFORMAT GetFormat() const override;
  uint32_t GetLength() const override;
  uint32_t GetLoopStart() const override { return entry.loopStart; }
  uint32_t GetLoopEnd() const override;
  int32_t GetLoopCount() const override { return entry.loopCount; }
  bool IsLong() const override { return (entry.flags & WAR_FLAG_LONG) != 0; }

 private:
  std::unique_ptr<CWaveReader> inner;
  WarEntry entry{};
};

}  // namespace sslib2
