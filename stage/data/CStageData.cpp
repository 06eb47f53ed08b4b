/*
 * Turns the bytes of a stage file into the vector of records that the stage timeline steps
 * through. Load holds the lock through both reading and parsing; Parse and Command take no lock
 * themselves. Records are built aside and moved in last, so a refused image leaves the old ones
 * whole, and a reference from Command holds only until the next successful Parse.
 */
#include "stage/data/CStageData.h"

#include <mutex>

#include "core/CPackFile.h"
#include "stage/data/GameDataError.h"

namespace {

// Built byte by byte, so neither the alignment of p nor the host's byte order matters: 02 01 00 00
// gives 258.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

StageCommand ReadCommand(const uint8_t* p) {
  StageCommand c;
  c.frame = ReadU32(p);
  c.command = ReadU32(p + 4);
  for (int i = 0; i < STAGE_OPERAND_COUNT; ++i) c.op[i] = static_cast<int32_t>(ReadU32(p + 8 + 4 * i));
  return c;
}

}  // namespace

CStageData::~CStageData() = default;

bool CStageData::Load(const std::string& file, const std::string& pack) {
  std::lock_guard<plat::CriticalSection> hold(lock);
  CPackFile packFile;
  if (!packFile.Load(file, pack)) return false;
  return Parse(std::span<const uint8_t>(packFile.data, packFile.size));
}

bool CStageData::Parse(std::span<const uint8_t> image) {
  if (image.size() < STAGE_HEADER_SIZE) return false;
  const uint64_t count = ReadU32(image.data() + STAGE_COUNT_OFFSET);
  const uint64_t offset = ReadU32(image.data() + STAGE_RECORDS_OFFSET);
  // The first test keeps the subtraction from wrapping. With 152 bytes and offset 16, 136 / 68
  // allows two records; a count of 0 passes and empties the timeline.
  if (offset > image.size() || count > (image.size() - offset) / sizeof(StageCommand)) return false;
  std::vector<StageCommand> records;
  records.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) records.push_back(ReadCommand(image.data() + offset + i * sizeof(StageCommand)));
  commands = std::move(records);
  return true;
}

StageCommand& CStageData::Command(uint32_t index) {
  if (index >= commands.size()) GameDataError("StageCommand", index);
  return commands[index];
}
