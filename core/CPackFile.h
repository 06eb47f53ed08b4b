#pragma once
// Loads one game data file whole: a loose file under the current directory, or else a member of
// the pack archives <pack>.da2 and then <pack>.da1.
#include <cstddef>
#include <cstdint>
#include <string>

// Pack archive layout (little-endian): "CONTFILE", an unused u16, the u32 entry count, then the
// scrambled directory of PackEntry records; each member's data is scrambled as a run of its own.
constexpr char PACK_MAGIC[8] = {'C', 'O', 'N', 'T', 'F', 'I', 'L', 'E'};
constexpr uint32_t PACK_COUNT_OFFSET = 10;
constexpr uint32_t PACK_DIRECTORY_OFFSET = 14;
constexpr size_t PACK_NAME_SIZE = 16;

struct PackEntry {
  char name[PACK_NAME_SIZE];  // zero-terminated within the 16 bytes
  uint32_t size;
  uint32_t offset;  // from the start of the archive
};
static_assert(sizeof(PackEntry) == 24);

class CPackFile {
 public:
  CPackFile();
  ~CPackFile();
  CPackFile(const CPackFile&) = delete;
  CPackFile& operator=(const CPackFile&) = delete;

  bool Load(const std::string& file, const std::string& pack);
  // Loads the file and copies it into the process's private temporary directory, under the
  // file's base name; the copy is deleted with this object.
  bool ExtractToTemp(const std::string& file, const std::string& pack);
  std::string TempPath() const;
  bool Free();
  bool LoadFromArchive(const std::string& member, const std::string& archive);

  uint8_t* data = nullptr;
  uint32_t size = 0;
  std::string tempPath;
  std::string baseDirectory;
};
