// Feeds arbitrary bytes to the sound archive reader as "sound.dat" and reads every entry it opens
// (PCM, compressed and Ogg Vorbis) to its end, with a seek to its middle. Uses the decoder library
// of the build folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/fs/Fs.h"
#include "sslib2/CWarFileReader.h"
#include "sslib2/VorbisDecoder.h"

namespace {

void Setup() {
  static const bool done = [] {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("q7fuzz-war-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::current_path(dir);
    LoadVorbisDecoder((plat::ProgramDirectory() + "../qzvorbis.dll").c_str());
    return true;
  }();
  (void)done;
}

void Drain(sslib2::CWaveReader& reader) {
  std::vector<uint8_t> buffer(4096);
  for (int i = 0; i < 64 && !reader.IsEOF(); ++i) {
    uint32_t got = 0;
    if (!reader.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got) || got == 0) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  {
    std::ofstream out("sound.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (int32_t index : {-1, 0, 1, 2, 3, 1000}) {
    sslib2::CWarFileReader reader;
    if (!reader.Open("sound.dat", index)) continue;
    (void)reader.GetFormat();
    (void)reader.GetLoopEnd();
    Drain(reader);
    reader.Seek(reader.GetLength() / 2);
    (void)reader.Tell();
    Drain(reader);
  }
  return 0;
}
