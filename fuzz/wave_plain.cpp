// Feeds arbitrary bytes to the PCM wave reader: a format block and samples in one file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "sslib2/CPlainWavFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory("q7fuzz-wave-plain-");
  if (size < 2) return 0;
  fuzz::WriteInput("wave.bin", data, size);
  sslib2::CFileHandle file;
  if (!file.OpenRead("wave.bin")) return 0;
  // The first two bytes give the size of the wave format block that follows; the rest are samples.
  const uint32_t formatBytes = std::min<uint32_t>(data[0] | (data[1] << 8), static_cast<uint32_t>(size - 2));
  const uint32_t dataStart = 2 + formatBytes;
  const uint32_t dataSize = static_cast<uint32_t>(size) - dataStart;
  if (!file.SetPosition(dataStart)) return 0;
  sslib2::PCMWAVEFORMAT format{};
  std::memcpy(&format, data + 2, std::min<uint32_t>(formatBytes, sizeof(format)));
  sslib2::CPlainWavFileReader reader;
  if (reader.Open(std::move(file), format, dataStart, dataSize)) fuzz::ReadAndSeek(reader);
  return 0;
}
