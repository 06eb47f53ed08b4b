/*
 * Assembles a whole pack archive in memory: a header, a directory with one fixed-size entry per
 * member, then the member data. BuildPackArchive checks names and total size before it touches the
 * output, then fills each entry while appending that member's bytes. WritePackArchive stores the
 * result only when the build succeeded.
 */
#include "tools/lib/PackWriter.h"

#include <cstring>

#include "core/CPackFile.h"
#include "core/PackScramble.h"
#include "platform/fs/Fs.h"

namespace {

// Overwrites bytes already in the string, which must reach past the last one written.
void PutU16(std::string& out, size_t at, uint16_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}

void PutU32(std::string& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Scramble(std::string& out, size_t at, size_t count) {
  PackScramble(reinterpret_cast<uint8_t*>(out.data() + at), count);
}

}  // namespace

bool BuildPackArchive(const std::vector<PackMember>& members, std::string& out, std::string& error) {
  // Summed in 64 bits so that the limit check below sees the true total; sizes and offsets are
  // stored in 32 bits.
  const uint64_t directorySize = uint64_t{members.size()} * sizeof(PackEntry);
  uint64_t total = PACK_DIRECTORY_OFFSET + directorySize;
  for (const PackMember& m : members) {
    // A name of 16 bytes fills its field and has no terminating zero.
    if (m.name.empty() || m.name.size() > PACK_NAME_SIZE || m.name.find('\0') != std::string::npos) {
      error = "member name \"" + m.name + "\" must have 1 to 16 bytes";
      return false;
    }
    total += m.bytes.size();
  }
  if (total > UINT32_MAX) {
    error = "archive would exceed 4 GiB";
    return false;
  }

  // The zero fill also pads names shorter than their field.
  out.assign(static_cast<size_t>(PACK_DIRECTORY_OFFSET + directorySize), '\0');
  std::memcpy(out.data(), PACK_MAGIC, sizeof PACK_MAGIC);
  PutU16(out, 8, 0);
  PutU32(out, PACK_COUNT_OFFSET, static_cast<uint32_t>(members.size()));
  for (size_t i = 0; i < members.size(); ++i) {
    const PackMember& m = members[i];
    const size_t entry = PACK_DIRECTORY_OFFSET + i * sizeof(PackEntry);
    std::memcpy(out.data() + entry, m.name.data(), m.name.size());
    PutU32(out, entry + 16, static_cast<uint32_t>(m.bytes.size()));
    // The current end of the string is where this member's data is about to go.
    PutU32(out, entry + 20, static_cast<uint32_t>(out.size()));
    const size_t at = out.size();
    out += m.bytes;
    Scramble(out, at, m.bytes.size());
  }
  // Last, because the loop writes the entries in plain form.
  Scramble(out, PACK_DIRECTORY_OFFSET, static_cast<size_t>(directorySize));
  return true;
}

bool WritePackArchive(const std::string& path, const std::vector<PackMember>& members, std::string& error) {
  std::string bytes;
  if (!BuildPackArchive(members, bytes, error)) return false;
  if (!plat::WriteFileAtomic(path, bytes)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
