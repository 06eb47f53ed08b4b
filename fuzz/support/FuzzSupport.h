#pragma once
// Shared by the fuzz entry points: a working directory of the process's own, the input written as a
// file there, and a bounded read of a wave reader.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "sslib2/CWaveReader.h"

namespace fuzz {

// Makes a fresh directory under the temporary folder, named from `prefix`, the current directory;
// once per process. Corpus directories must therefore be given as absolute paths.
inline void EnterScratchDirectory(const std::string& prefix) {
  static const bool entered = [&prefix] {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::current_path(dir);
    return true;
  }();
  (void)entered;
}

// Writes the whole input to the file `name` of the current directory, making its folder.
inline void WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::filesystem::path path(name);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Reads at most 64 blocks of 4096 bytes; stops at the end, a failed read or an empty one.
inline void Drain(sslib2::CWaveReader& reader) {
  std::vector<uint8_t> buffer(4096);
  for (int i = 0; i < 64 && !reader.IsEOF(); ++i) {
    uint32_t got = 0;
    if (!reader.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got) || got == 0) break;
  }
}

// Two rounds of a bounded read followed by a seek to a third of the length.
inline void ReadAndSeek(sslib2::CWaveReader& reader) {
  for (int pass = 0; pass < 2; ++pass) {
    Drain(reader);
    reader.Seek(reader.GetLength() / 3);
    (void)reader.Tell();
  }
}

}  // namespace fuzz
