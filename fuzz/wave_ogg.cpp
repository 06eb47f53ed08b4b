// Feeds arbitrary bytes to the Ogg Vorbis reader as the region after the first byte of a file,
// through the decoder library of the build folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/fs/Fs.h"
#include "sslib2/COggFileReader.h"
#include "sslib2/VorbisDecoder.h"

namespace {

void Setup() {
  static const bool done = [] {
    fuzz::EnterScratchDirectory("q7fuzz-wave-ogg-");
    LoadVorbisDecoder((plat::ProgramDirectory() + "../qzvorbis.dll").c_str());
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 2) return 0;
  fuzz::WriteInput("wave.bin", data, size);
  sslib2::CFileHandle file;
  if (!file.OpenRead("wave.bin")) return 0;
  FileRegion region;
  region.base = 1;
  region.size = static_cast<uint32_t>(size) - 1;
  if (!file.SetPosition(1)) return 0;
  region.file = std::move(file);
  sslib2::COggFileReader reader;
  if (reader.Open(std::move(region))) fuzz::ReadAndSeek(reader);
  return 0;
}
