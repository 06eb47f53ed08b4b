/*
 * Fetches one named file whole into a buffer the object owns, preferring a loose file under the
 * directory that was current at construction and falling back to two archives. Load and
 * LoadFromArchive drop the earlier buffer first, so data and size describe the latest load or are
 * null and 0. ExtractToTemp builds on Load, writes the buffer out under the file's base name and
 * then releases it, leaving tempPath as the result.
 */
#include "core/CPackFile.h"

#include <string_view>
#include <vector>

#include "core/PackScramble.h"
#include "platform/fs/Fs.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"

namespace {

// Assembles the value byte by byte, lowest first, so neither alignment nor host byte order
// matters: the bytes 10 27 00 00 (hex) give 0x2710.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// An entry's name: its bytes up to the terminating zero, never beyond its 16 bytes.
std::string_view EntryName(const uint8_t* entry) {
  const char* name = reinterpret_cast<const char*>(entry);
  size_t length = 0;
  while (length < PACK_NAME_SIZE && name[length] != '\0') ++length;
  return std::string_view(name, length);
}

// The part of a path after its last separator; a trail byte of a double-byte character is no separator.
std::string BaseName(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (plat::IsSjisLead(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      start = i + 1;
    }
  }
  // For "data\img\a.bmp" start ends at 9, giving "a.bmp". Without a separator the whole path is
  // the name; a path ending in one gives an empty name.
  return path.substr(start);
}

}  // namespace

CPackFile::CPackFile() {
  std::string current;
  // If the current directory cannot be read, the base stays empty and file names are used as
  // given.
  if (plat::GetCurrentDirectory(current)) baseDirectory = current + "\\";
}

CPackFile::~CPackFile() {
  Free();
  if (!tempPath.empty()) plat::DeleteFile(tempPath);
}

// Having nothing to release counts as success. Pointer and size are cleared even when the release
// fails, so the same block is not released again.
bool CPackFile::Free() {
  if (!data) return true;
  const bool released = plat::VirtualFree(data);
  data = nullptr;
  size = 0;
  return released;
}

bool CPackFile::Load(const std::string& file, const std::string& pack) {
  Free();
  plat::File loose;
  if (loose.OpenRead(baseDirectory + file)) {
    // A loose file that opens decides the result: the archives are not tried.
    uint64_t fileSize = 0;
    // size has 32 bits, so a larger file is refused; an empty one counts as a failure too.
    if (!loose.Size(fileSize) || fileSize == 0 || fileSize > UINT32_MAX) return false;
    data = static_cast<uint8_t*>(plat::VirtualAlloc(static_cast<size_t>(fileSize)));
    if (!data) return false;
    size = static_cast<uint32_t>(fileSize);
    if (!loose.ReadExact(data, size)) {
      Free();
      return false;
    }
    return true;
  }
  if (LoadFromArchive(file, pack + ".da2")) return true;
  return LoadFromArchive(file, pack + ".da1");
}

bool CPackFile::LoadFromArchive(const std::string& member, const std::string& archive) {
  Free();
  plat::File file;
  uint64_t archiveSize = 0;
  if (!file.OpenRead(archive) || !file.Size(archiveSize)) return false;

  uint8_t header[PACK_DIRECTORY_OFFSET];
  if (!file.ReadExact(header, sizeof header)) return false;
  if (!plat::CompareEqual(std::string_view(reinterpret_cast<const char*>(header), sizeof PACK_MAGIC),
                          std::string_view(PACK_MAGIC, sizeof PACK_MAGIC)))
    return false;
  const uint32_t count = ReadU32(header + PACK_COUNT_OFFSET);
  // Computed in 64 bits because a large count times 24 would wrap in 32. Three entries take 72
  // bytes, so the archive must hold at least 14 + 72 = 86.
  const uint64_t directorySize = uint64_t{count} * sizeof(PackEntry);
  if (PACK_DIRECTORY_OFFSET + directorySize > archiveSize) return false;

  std::vector<uint8_t> directory(static_cast<size_t>(directorySize));
  if (!file.ReadExact(directory.data(), directory.size())) return false;
  // The directory is one run, so the table index carries on from entry to entry instead of
  // restarting.
  PackScramble(directory.data(), directory.size());

  const uint8_t* found = nullptr;
  for (uint32_t i = 0; i < count && !found; ++i) {
    const uint8_t* entry = directory.data() + size_t{i} * sizeof(PackEntry);
    if (plat::CompareEqualNoCase(EntryName(entry), member)) found = entry;
  }
  if (!found) return false;
  // Both values are copied before directory.clear(), after which found points at nothing valid.
  const uint32_t memberSize = ReadU32(found + 16);
  const uint32_t memberOffset = ReadU32(found + 20);
  // Only the matching entry must lie inside the archive.
  if (uint64_t{memberOffset} + memberSize > archiveSize) return false;
  directory.clear();

  if (memberSize == 0 || !file.SeekTo(memberOffset)) return false;
  data = static_cast<uint8_t*>(plat::VirtualAlloc(memberSize));
  if (!data) return false;
  size = memberSize;
  if (!file.ReadExact(data, size)) {
    Free();
    return false;
  }
  // The table starts anew at the member's own first byte, wherever it lies in the archive.
  PackScramble(data, size);
  return true;
}

// A failure after Load leaves the data in memory until the next load, Free or destruction.
bool CPackFile::ExtractToTemp(const std::string& file, const std::string& pack) {
  if (!Load(file, pack)) return false;
  std::string directory;
  if (!plat::GetTempPath(directory)) return false;
  const std::string name = BaseName(file);
  if (name.empty() || name == "." || name == "..") return false;

  // A copy made earlier by this object goes first; so does an older file of the same name.
  if (!tempPath.empty()) plat::DeleteFile(tempPath);
  // Recorded before the file is created, so a copy whose writing fails halfway is still deleted
  // later.
  tempPath = directory + name;
  plat::DeleteFile(tempPath);
  plat::File out;
  if (!out.CreateExclusive(tempPath)) return false;
  if (!out.Write(data, size)) {
    out.Close();
    return false;
  }
  if (!out.Close()) return false;
  return Free();
}

std::string CPackFile::TempPath() const { return tempPath; }
