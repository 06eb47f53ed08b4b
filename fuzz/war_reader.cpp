// Feeds arbitrary bytes to the sound archive reader as "sound.dat" and reads every entry it opens
// (PCM, compressed and Ogg Vorbis) to its end, with a seek to its middle. Uses the decoder library
// of the build folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/fs/Fs.h"
#include "sslib2/CWarFileReader.h"
#include "sslib2/VorbisDecoder.h"

namespace {

void Setup() {
  static const bool done = [] {
    fuzz::EnterScratchDirectory("q7fuzz-war-");
    LoadVorbisDecoder((plat::ProgramDirectory() + "../qzvorbis.dll").c_str());
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  fuzz::WriteInput("sound.dat", data, size);
  for (int32_t index : {-1, 0, 1, 2, 3, 1000}) {
    sslib2::CWarFileReader reader;
    if (!reader.Open("sound.dat", index)) continue;
    (void)reader.GetFormat();
    (void)reader.GetLoopEnd();
    fuzz::Drain(reader);
    reader.Seek(reader.GetLength() / 2);
    (void)reader.Tell();
    fuzz::Drain(reader);
  }
  return 0;
}
