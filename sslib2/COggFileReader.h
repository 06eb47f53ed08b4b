#pragma once
// An Ogg Vorbis stream in a region of an open file, decoded by the decoder library to 16-bit PCM.
#include <cstdint>

#include "sslib2/CFileHandle.h"
#include "sslib2/CWaveReader.h"
#include "sslib2/VorbisDecoder.h"

// The data source of the library's file callbacks: a region of a file presented as a file of its own.
struct FileRegion {
  sslib2::CFileHandle file;
  uint32_t base = 0;
  uint32_t size = 0;
};

size_t RegionRead(void* buffer, size_t itemSize, size_t itemCount, void* region);
int RegionSeek(void* region, ogg_int64 offset, int origin);
int RegionClose(void* region);
long RegionTell(void* region);

namespace sslib2 {

// Must not be moved or copied once open: the library keeps the region's address.
class COggFileReader : public CWaveFileReaderBase {
 public:
  COggFileReader() = default;
  ~COggFileReader() override;
  COggFileReader(const COggFileReader&) = delete;
  COggFileReader& operator=(const COggFileReader&) = delete;

  // The file stands at the region's base. On failure the handle is closed.
  bool Open(FileRegion&& source);

  void Close() override;
  bool IsOpen() const override { return region.file.IsValid(); }
  bool Read(void* destination, uint32_t bytes, uint32_t* delivered) override;
  bool Seek(uint32_t frame) override;
  uint32_t Tell() override;
  bool IsEOF() const override { return endFlag != 0; }
  PCMWAVEFORMAT GetFormat() const override { return format; }
  uint32_t GetLength() const override { return length; }

 private:
  FileRegion region;
  alignas(16) uint8_t decoderState[VORBIS_STATE_BYTES] = {};
  PCMWAVEFORMAT format{};
  uint32_t length = 0;
  uint8_t endFlag = 0;
};

}  // namespace sslib2
