// Feeds arbitrary bytes to the Ogg Vorbis reader as the region after the first byte of a file,
// through the decoder library of the build folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/fs/Fs.h"
#include "sslib2/COggFileReader.h"
#include "sslib2/VorbisDecoder.h"

namespace {

void Setup() {
  static const bool done = [] {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("q7fuzz-wave-ogg-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::current_path(dir);
    LoadVorbisDecoder((plat::ProgramDirectory() + "../qzvorbis.dll").c_str());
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
  FileRegion region;
  region.base = 1;
  region.size = static_cast<uint32_t>(size) - 1;
  if (!file.SetPosition(1)) return 0;
  region.file = std::move(file);
  sslib2::COggFileReader reader;
  if (reader.Open(std::move(region))) Exercise(reader);
  return 0;
}
