// Feeds arbitrary bytes to the pack reader as the archive "pak.da2". The target changes into a
// working directory of its own, so give corpus directories as absolute paths.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/CPackFile.h"

namespace {

// A working directory of this process's own, made the current directory once.
void EnterWorkDirectory() {
  static const bool entered = [] {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("q7fuzz-pack-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::current_path(dir);
    return true;
  }();
  (void)entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterWorkDirectory();
  {
    std::ofstream out("pak.da2", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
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
