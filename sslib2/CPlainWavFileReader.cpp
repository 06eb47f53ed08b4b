/*
 * Serves PCM samples straight from a region of a file, without conversion. Open takes over the
 * handle with the region's start and size; after that the count of remaining bytes carries the
 * state. Read lowers it, Seek recomputes it, and Tell and IsEOF are derived from it.
 */
#include "sslib2/CPlainWavFileReader.h"

#include <algorithm>

namespace sslib2 {

CPlainWavFileReader::~CPlainWavFileReader() { Close(); }

bool CPlainWavFileReader::Open(CFileHandle&& handle, const PCMWAVEFORMAT& storedFormat, uint32_t start,
                               uint32_t size) {
  if (IsOpen() || !IsUsablePcmFormat(storedFormat)) {
    // The handle is closed on failure too, so the caller has nothing to clean up.
    handle.Close();
    return false;
  }
  file = std::move(handle);
  format = storedFormat;
  dataStart = start;
  dataSize = size;
  remaining = size;
  return true;
}

void CPlainWavFileReader::Close() {
  if (file.IsValid()) {
    file.Close();
  }
}

bool CPlainWavFileReader::Read(void* destination, uint32_t bytes, uint32_t* delivered) {
  if (!IsOpen()) {
    return false;
  }
  uint32_t got = 0;
  // Limited to the remaining bytes, so that data behind the samples is not played.
  file.Read(destination, std::min(bytes, remaining), &got);
  remaining -= got;
  if (delivered != nullptr) {
    *delivered = got;
  }
  return true;
}

bool CPlainWavFileReader::Seek(uint32_t frame) {
  if (!IsOpen()) {
    return false;
  }
  const uint64_t offset = static_cast<uint64_t>(frame) * format.blockAlign;
  // The end itself is a valid target: with 1000 bytes and 4-byte frames, frame 250 leaves 0 bytes
  // remaining and frame 251 is refused.
  if (offset > dataSize) {
    return false;
  }
  if (!file.SetPosition(dataStart + offset)) {
    return false;
  }
  remaining = dataSize - static_cast<uint32_t>(offset);
  return true;
}

uint32_t CPlainWavFileReader::Tell() { return IsOpen() ? (dataSize - remaining) / format.blockAlign : 0; }

bool CPlainWavFileReader::IsEOF() const { return IsOpen() && remaining == 0; }

uint32_t CPlainWavFileReader::GetLength() const {
  // Before the first Open the format is all zero, and the length is 0 instead of a division by
  // zero.
  return format.blockAlign != 0 ? dataSize / format.blockAlign : 0;
}

}  // namespace sslib2
