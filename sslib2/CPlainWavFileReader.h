#pragma once
// PCM samples stored as they are in a region of an open file.
#include "sslib2/CFileHandle.h"
#include "sslib2/CWaveReader.h"

namespace sslib2 {

class CPlainWavFileReader : public CWaveFileReaderBase {
 public:
  CPlainWavFileReader() = default;
  ~CPlainWavFileReader() override;

  // Takes the handle; the file stands at dataStart. The format must be a usable PCM format.
  bool Open(CFileHandle&& file, const PCMWAVEFORMAT& format, uint32_t dataStart, uint32_t dataSize);

  void Close() override;
  bool IsOpen() const override { return file.IsValid(); }
  bool Read(void* destination, uint32_t bytes, uint32_t* delivered) override;
  bool Seek(uint32_t frame) override;
  uint32_t Tell() override;
  bool IsEOF() const override;
  PCMWAVEFORMAT GetFormat() const override { return format; }
  uint32_t GetLength() const override;

 private:
  CFileHandle file;
  uint32_t dataStart = 0;
  uint32_t dataSize = 0;
  uint32_t remaining = 0;
  PCMWAVEFORMAT format{};
};

}  // namespace sslib2
