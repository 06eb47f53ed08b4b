/*
 * Builds score records and whole score file contents as known data for tests. One set gives each
 * table slot its own score and name, so that a swapped slot shows; the other repeats the same
 * descending list in every table.
 */
#include "tests/score/ScoreFixtures.h"

#include <cstring>

namespace scorefix {

ScoreEntry Entry(int64_t score, const std::string& name, uint32_t stage, uint16_t character) {
  ScoreEntry e{};
  e.score = score;
  // Copies at most 31 bytes; the entry was zeroed first, so a shorter name is followed by zeros.
  std::memcpy(e.name, name.data(), name.size() < 31 ? name.size() : 31);
  e.stageIndex = stage;
  e.character = character;
  e.familiar = static_cast<uint16_t>(3 - character % 4);
  e.fpsAverage = 59.5f;
  e.difficulty = 2;
  return e;
}

ScoreFileContents DistinctTables() {
  ScoreFileContents c;
  for (int i = 0; i < 13; ++i) c.progress.counters[i] = 100 + i;
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) {
    for (int i = 0; i < SCORE_TABLE_ENTRIES; ++i) {
      const std::string name = {'T', static_cast<char>('0' + t), 'E', static_cast<char>('A' + i)};
      // Table 2, entry 3 gets the name T2ED and the score 300000 - 3000 = 297000.
      c.tables[t].entries[i] =
          Entry((t + 1) * 100000 - i * 1000, name, static_cast<uint32_t>(t), static_cast<uint16_t>(i % 4));
    }
  }
  return c;
}

ScoreFileContents DefaultTables() {
  static const char* const names[SCORE_TABLE_ENTRIES] = {"SORA",  "YUNNA", "ARISA", "FILIA", "TIRCA", "THETA",
                                                         "RAYFA", "TILIA", "MYU",   "LINON", "KO"};
  ScoreFileContents c;
  for (ScoreTable& table : c.tables) {
    for (int i = 0; i < SCORE_TABLE_ENTRIES; ++i) {
      ScoreEntry& e = table.entries[i];
      e = ScoreEntry{};
      // Falls by 500 a place, from 10000 for the first name to 5000 for the eleventh.
      e.score = (20 - i) * 500;
      std::strcpy(e.name, names[i]);
      e.character = static_cast<uint16_t>(i % 3);
      e.familiar = static_cast<uint16_t>(i % 3);
      e.fpsAverage = 60.0f;
    }
  }
  return c;
}

}  // namespace scorefix
