#pragma once
// The high-score tables and the progress record, kept in memory for the whole run and in the
// scrambled score file "KST2SC.DAT" of the current directory.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "score/ScoreRecords.h"

class CScoreData {
 public:
  // The score directory is the current directory with "\" appended ("" when it cannot be read).
  CScoreData();
  virtual ~CScoreData();
  CScoreData(const CScoreData&) = delete;
  CScoreData& operator=(const CScoreData&) = delete;

  // Reads the file of the score directory; a missing file is created with the defaults. A file
  // of the wrong size, or one that cannot be read, ends the process with -1. A damaged file
  // (checksum or offsets) leaves the defaults in memory. False when no file could be created.
  bool Load(const std::string& file);
  // Writes the tables and the progress record; false when the file was not written.
  bool Save(const std::string& file);

  // Keeps the given record when its score is strictly greater than the current one's; the kept
  // record's name is all zero.
  void SetCurrentRecord(ScoreEntry record);
  void ClearCurrentRecord();
  // Where the current record would enter the table of the play mode and stage: 0 to 9, or -1.
  int32_t GetRankPosition(uint8_t playMode, int32_t stageIndex) const;
  // Names the current record and puts it into the table of the play mode and its own stage.
  void InsertCurrentRecord(const char* name, uint8_t playMode);
  // The table of a play mode and stage; nullptr (and a log line) when there is none.
  ScoreTable* GetTable(uint8_t playMode, int32_t stageIndex);
  // Table 0 to 7, entry 0 to 10.
  const ScoreEntry& GetEntry(int table, int entry) const;
  ProgressRecord& GetProgressRecord() { return progress; }
  // True when any of the finished-game counters 3 to 6 is above 0.
  bool IsUnlocked() const;
  // The default tables and an all-zero progress record.
  void SetDefaults();

 private:
  // Scrambles or unscrambles the file image.
  static void Scramble(std::vector<uint8_t>& image);
  // Reads the progress record and the tables by the header's offsets; false when the image is
  // damaged (an offset outside it or a wrong checksum), leaving the records in memory unchanged.
  bool Parse(const std::vector<uint8_t>& image);
  // The number of the table of a play mode and stage, as GetTable chooses it; -1 for none.
  static int TableNumber(uint8_t playMode, int32_t stageIndex);
  int32_t FindPosition(const ScoreTable& table) const;

  std::string scoreDirectory;
  std::string fileName;
  std::array<ScoreTable, SCORE_TABLE_COUNT> tables{};
  ProgressRecord progress{};
  ScoreEntry currentRecord{};
};
