/*
 * Holds the score tables and the progress record in memory and moves them to and from one
 * scrambled file image. Load reads the image, unscrambles it and lets Parse check it before
 * anything in memory changes; Save builds the image in the reverse order: records, checksum,
 * scramble, write. A play's result goes through SetCurrentRecord, may be ranked with
 * GetRankPosition, and enters a table through InsertCurrentRecord. That changes memory only, so
 * Save must follow for the result to reach the file.
 */
#include "score/CScoreData.h"

#include <cstring>
#include <exception>
#include <string_view>

#include "core/Log.h"
#include "platform/fs/Fs.h"
#include "platform/process/Process.h"
#include "score/ScoreFileFormat.h"

namespace {

// One name for each entry, the hidden eleventh included; SetDefaults indexes this by entry number.
constexpr const char* DEFAULT_NAMES[SCORE_TABLE_ENTRIES] = {
    "SORA", "YUNNA", "ARISA", "FILIA", "TIRCA", "THETA", "RAYFA", "TILIA", "MYU", "LINON", "KO",
};

// Reads the whole open file into the image; any failure ends the process.
void ReadImage(plat::File& in, uint64_t size, std::vector<uint8_t>& image) {
  try {
    image.resize(static_cast<size_t>(size));
  } catch (const std::exception&) {
    plat::ExitProcess(-1);
  }
  if (!in.ReadExact(image.data(), image.size())) plat::ExitProcess(-1);
}

// True when [offset, offset + length) lies inside the image.
bool Inside(const std::vector<uint8_t>& image, uint32_t offset, size_t length) {
  // The sum is made in 64 bits because a damaged header can hold any offset: 0xFFFFFFFF + 52 would
  // wrap to 51 in 32 bits and pass.
  return static_cast<uint64_t>(offset) + length <= image.size();
}

// Copies the bytes because the offset comes from the file and need not be aligned. The caller must
// have checked that four bytes lie there.
uint32_t ReadU32(const std::vector<uint8_t>& image, size_t offset) {
  uint32_t value;
  std::memcpy(&value, image.data() + offset, sizeof value);
  return value;
}

}  // namespace

CScoreData::CScoreData() {
  if (plat::GetCurrentDirectory(scoreDirectory)) {
    scoreDirectory += "\\";
  } else {
    scoreDirectory.clear();
  }
}

CScoreData::~CScoreData() = default;

// Returns true for a damaged file too, with the defaults in memory; the file on disk then stays as
// it is until the next Save.
bool CScoreData::Load(const std::string& file) {
  fileName = file;
  const std::string path = scoreDirectory + file;
  std::vector<uint8_t> image;
  plat::File in;
  if (in.OpenRead(path)) {
    uint64_t size = 0;
    if (!in.Size(size) || size != SCORE_FILE_SIZE) plat::ExitProcess(-1);
    ReadImage(in, size, image);
  } else {
    // A file that is there but cannot be opened is never replaced by the defaults.
    if (plat::FileExists(path)) plat::ExitProcess(-1);
    // The new file is read back through the same unscramble and parse as an existing one. The
    // result of Save is not looked at, since the open after it shows whether the file is there; on
    // false the defaults are already in memory.
    SetDefaults();
    Save(file);
    if (!in.OpenRead(path)) return false;
    uint64_t size = 0;
    if (!in.Size(size)) plat::ExitProcess(-1);
    ReadImage(in, size, image);
  }
  in.Close();

  // Must come before Parse, which reads the offsets and the checksum from the plain image.
  Scramble(image);
  // Parse leaves the records untouched on failure, so without the defaults the values from before
  // this call would remain.
  if (!Parse(image)) SetDefaults();
  return true;
}

// Makes every check before the first copy, so a damaged image can't leave some records new and
// others old.
bool CScoreData::Parse(const std::vector<uint8_t>& image) {
  if (!Inside(image, 0, sizeof(ScoreFileHeader))) return false;
  ScoreFileHeader header;
  std::memcpy(&header, image.data(), sizeof header);

  if (!Inside(image, header.progressOffset, sizeof(ProgressRecord))) return false;
  for (uint32_t offset : header.tableOffsets) {
    if (!Inside(image, offset, sizeof(ScoreTable))) return false;
  }
  // The checksum is looked for right behind table 7, wherever the header puts that table. In a
  // file written by Save this is 5660 + 792 = 6452.
  const uint64_t checksumOffset = static_cast<uint64_t>(header.tableOffsets[7]) + sizeof(ScoreTable);
  if (checksumOffset + sizeof(uint32_t) > image.size()) return false;
  const uint32_t stored = ReadU32(image, static_cast<size_t>(checksumOffset));
  // Keeps the sum inside a shorter image; one of the full 6464 bytes is summed over its first
  // 6448.
  const size_t covered = image.size() < SCORE_CHECKSUM_END ? image.size() : SCORE_CHECKSUM_END;
  if (stored != ScoreChecksum(image.data(), covered)) return false;

  std::memcpy(&progress, image.data() + header.progressOffset, sizeof progress);
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) {
    std::memcpy(&tables[t], image.data() + header.tableOffsets[t], sizeof(ScoreTable));
  }
  return true;
}

bool CScoreData::Save(const std::string& file) {
  fileName = file;
  // Starting from zeros gives the bytes that no record fills a fixed value.
  std::vector<uint8_t> image(SCORE_FILE_SIZE, 0);

  ScoreFileHeader header{};
  std::memcpy(header.magic, "Q7S", 4);
  header.version = SCORE_FILE_VERSION;
  header.progressOffset = SCORE_PROGRESS_OFFSET;
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) header.tableOffsets[t] = ScoreTableOffset(t);
  std::memcpy(image.data(), &header, sizeof header);
  std::memcpy(image.data() + SCORE_PROGRESS_OFFSET, &progress, sizeof progress);
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) {
    std::memcpy(image.data() + ScoreTableOffset(t), &tables[t], sizeof(ScoreTable));
  }
  ScoreFileTrailer trailer{};
  // Taken after all records are in place and before scrambling, because Parse compares it with the
  // sum of the unscrambled bytes.
  trailer.checksum = ScoreChecksum(image.data(), SCORE_CHECKSUM_END);
  std::memcpy(image.data() + SCORE_CHECKSUM_OFFSET, &trailer, sizeof trailer);

  Scramble(image);
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  return plat::WriteFileAtomic(scoreDirectory + file, bytes);
}

void CScoreData::Scramble(std::vector<uint8_t>& image) { ScrambleScoreBytes(image.data(), image.size()); }

void CScoreData::SetDefaults() {
  progress = ProgressRecord{};
  for (ScoreTable& table : tables) {
    for (int i = 0; i < SCORE_TABLE_ENTRIES; ++i) {
      ScoreEntry& entry = table.entries[i];
      entry = ScoreEntry{};
      // Falls by 500 an entry, from 10000 at entry 0 to 5000 at entry 10, so the default tables
      // are already sorted as FindPosition needs.
      entry.score = static_cast<int64_t>(20 - i) * 500;
      std::strncpy(entry.name, DEFAULT_NAMES[i], sizeof entry.name - 1);
      entry.character = static_cast<uint16_t>(i % 3);
      entry.familiar = static_cast<uint16_t>(i % 3);
      entry.stageIndex = 0;
      entry.fpsAverage = 60.0f;
      entry.difficulty = 0;
    }
  }
}

// After ClearCurrentRecord the kept score is 0, so a record with score 0 is not taken. Without
// that clearing, a later play with a lower score is dropped in favour of the earlier one.
void CScoreData::SetCurrentRecord(ScoreEntry record) {
  if (record.score <= currentRecord.score) return;
  currentRecord = record;
  std::memset(currentRecord.name, 0, sizeof currentRecord.name);
}

void CScoreData::ClearCurrentRecord() { currentRecord = ScoreEntry{}; }

// The stage counts only in mode 1, where stage 3 gives table 4; modes 0 and 2 ignore it.
int CScoreData::TableNumber(uint8_t playMode, int32_t stageIndex) {
  switch (playMode) {
    case 0:
      return 0;
    case 1:
      return (stageIndex >= 0 && stageIndex <= 5) ? stageIndex + 1 : -1;
    case 2:
      return 7;
    default:
      return -1;
  }
}

// The pointer leads into this object's own tables, so writes through it change what Save stores.
// The two log lines tell a bad stage in mode 1 from an unknown mode.
ScoreTable* CScoreData::GetTable(uint8_t playMode, int32_t stageIndex) {
  const int number = TableNumber(playMode, stageIndex);
  if (number >= 0) return &tables[static_cast<size_t>(number)];
  if (playMode == 1) {
    WriteLog("CScoreData:ありえないスコア配列のポインタを取得しようとしました");
  } else {
    WriteLog("CScoreData:ありえないゲームモードスコア配列のポインタを取得しようとしました");
  }
  return nullptr;
}

// The strict comparison places a tie below the entry already there: in a default table 7000 equals
// entry 6 and so gets position 7. The eleventh entry is never compared.
int32_t CScoreData::FindPosition(const ScoreTable& table) const {
  for (int32_t i = 0; i < SCORE_TABLE_SHOWN; ++i) {
    if (currentRecord.score > table.entries[i].score) return i;
  }
  return -1;
}

// Goes through TableNumber and not GetTable, so an unknown mode or stage gives -1 without a log
// line.
int32_t CScoreData::GetRankPosition(uint8_t playMode, int32_t stageIndex) const {
  const int number = TableNumber(playMode, stageIndex);
  return number >= 0 ? FindPosition(tables[static_cast<size_t>(number)]) : -1;
}

void CScoreData::InsertCurrentRecord(const char* name, uint8_t playMode) {
  // A null name leaves the record with an empty name; a longer one is cut to 31 characters, which
  // keeps the final zero.
  std::memset(currentRecord.name, 0, sizeof currentRecord.name);
  if (name) std::strncpy(currentRecord.name, name, sizeof currentRecord.name - 1);

  ScoreTable* table = GetTable(playMode, static_cast<int32_t>(currentRecord.stageIndex));
  if (!table) return;
  const int32_t position = FindPosition(*table);
  if (position < 0) return;
  // Moves from the bottom up so that no entry is overwritten before it is copied. For position 7,
  // entry 9 goes to 10, 8 to 9 and 7 to 8; the old entry 10 is lost.
  for (int32_t i = SCORE_TABLE_SHOWN; i > position; --i) table->entries[i] = table->entries[i - 1];
  table->entries[position] = currentRecord;
}

// Neither index is checked, so the caller must keep to the ranges.
const ScoreEntry& CScoreData::GetEntry(int table, int entry) const {
  return tables[static_cast<size_t>(table)].entries[static_cast<size_t>(entry)];
}

bool CScoreData::IsUnlocked() const {
  for (int counter = 3; counter <= 6; ++counter) {
    if (progress.counters[counter] > 0) return true;
  }
  return false;
}
