// Feeds arbitrary bytes to the compressed-wave reader: a format block and its data in one file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "sslib2/CAcmWavFileReader.h"

namespace {

void Setup() {
  static const bool done = [] {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("q7fuzz-wave-acm-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::current_path(dir);
    return true;
  }();
  (void)done;
}

void Exercise(sslib2::CWaveReader& reader) {
  std::vector<uint8_t> buffer(4096);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 64 && !reader.IsEOF(); ++i) {
      uint32_t got = 0;
      if (!reader.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got) || got == 0) break;
    }
    reader.Seek(reader.GetLength() / 3);
    (void)reader.Tell();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 2) return 0;
  {
    std::ofstream out("wave.bin", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  sslib2::CFileHandle file;
  if (!file.OpenRead("wave.bin")) return 0;
  // The first two bytes give the size of the wave format block that follows; the rest are samples.
  const uint32_t formatBytes = std::min<uint32_t>(data[0] | (data[1] << 8), static_cast<uint32_t>(size - 2));
  const uint32_t dataStart = 2 + formatBytes;
  const uint32_t dataSize = static_cast<uint32_t>(size) - dataStart;
  if (!file.SetPosition(dataStart)) return 0;
  sslib2::CAcmWavFileReader reader;
  if (reader.Open(std::move(file), data + 2, formatBytes, dataStart, dataSize)) Exercise(reader);
  return 0;
}
