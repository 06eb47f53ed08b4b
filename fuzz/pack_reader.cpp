// Feeds arbitrary bytes to the pack reader as the archive "pak.da2". The target changes into a
// working directory of its own, so give corpus directories as absolute paths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CPackFile.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory("q7fuzz-pack-");
  fuzz::WriteInput("pak.da2", data, size);
  // Names that a directory built by hand would hold, and one that fills all 16 bytes.
  for (const char* name : {"a", "loading.png", "ABCDEFGHIJKLMNOP"}) {
    CPackFile pack;
    if (pack.Load(name, "pak") && pack.size > 0) {
      volatile uint8_t sink = pack.data[0] ^ pack.data[pack.size - 1];
      (void)sink;
    }
  }
  return 0;
}
