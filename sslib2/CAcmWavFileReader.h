#pragma once
// Compressed wave data in a region of an open file, converted to PCM by the audio compression manager.
#include <vector>

#include "platform/acm/Acm.h"
#include "sslib2/CFileHandle.h"
#include "sslib2/CWaveReader.h"

namespace sslib2 {

class CAcmWavFileReader : public CWaveFileReaderBase {
 public:
  CAcmWavFileReader();
  ~CAcmWavFileReader() override;
  CAcmWavFileReader(const CAcmWavFileReader&) = delete;
  CAcmWavFileReader& operator=(const CAcmWavFileReader&) = delete;

  // Takes the handle (the file stands at dataStart); on failure it is closed and the reader stays closed.
  bool Open(CFileHandle&& handle, const uint8_t* storedFormat, uint32_t formatBytes, uint32_t dataStart,
            uint32_t dataSize);

  void Close() override;
  bool IsOpen() const override { return file.IsValid(); }
  bool Read(void* destination, uint32_t bytes, uint32_t* delivered) override;
  bool Seek(uint32_t frame) override;
  uint32_t Tell() override;
  bool IsEOF() const override { return endFlag != 0; }
  PCMWAVEFORMAT GetFormat() const override;
  uint32_t GetLength() const override { return length; }

  bool Convert();
  void ConsumeSource(uint32_t bytes);

  uint32_t SourceChunkSize() const { return sourceChunkSize; }

 private:
  const plat::WaveFormatEx& SourceFormat() const;

  CFileHandle file;
  uint32_t dataStart = 0;
  uint32_t dataSize = 0;
  uint32_t remaining = 0;
  uint32_t length = 0;
  uint32_t outputPosition = 0;
  uint8_t endFlag = 0;
  uint8_t streamOpen = 0;
  plat::HACMSTREAM stream = nullptr;
  std::vector<uint8_t> sourceFormat;
  std::vector<uint8_t> sourceBuffer;
  uint32_t sourceChunkSize = 0;
  uint32_t sourceFill = 0;
  plat::WaveFormatEx outputFormat{};
  std::vector<uint8_t> outputBuffer;
  uint32_t outputBufferSize = 0;
  uint32_t outputReadPosition = 0;
  uint32_t outputAvailable = 0;
};

}  // namespace sslib2
