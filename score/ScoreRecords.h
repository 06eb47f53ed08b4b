#pragma once
// The records of the high-score tables, identical in memory and in the score file (little-endian).
#include <array>
#include <cstddef>
#include <cstdint>

// One high-score entry.
struct ScoreEntry {
  int64_t score;        // low 32 bits first
  char name[32];        // NUL-terminated; the bytes after the terminator are zero
  uint16_t character;   // 0 to 3
  uint16_t familiar;    // 0 to 3
  uint32_t stageIndex;  // the stage played in single-stage play
  float fpsAverage;     // the play's average frame rate
  uint32_t difficulty;  // 0 to 2
  uint8_t reserved[16];
};
static_assert(sizeof(ScoreEntry) == 72);
static_assert(offsetof(ScoreEntry, name) == 8);
static_assert(offsetof(ScoreEntry, character) == 40);
static_assert(offsetof(ScoreEntry, familiar) == 42);
static_assert(offsetof(ScoreEntry, stageIndex) == 44);
static_assert(offsetof(ScoreEntry, fpsAverage) == 48);
static_assert(offsetof(ScoreEntry, difficulty) == 52);
static_assert(offsetof(ScoreEntry, reserved) == 56);

// Counters 3 to 6 count finished games; the others are only carried with the file.
struct ProgressRecord {
  int32_t counters[13];
};
static_assert(sizeof(ProgressRecord) == 52);

constexpr int SCORE_TABLE_ENTRIES = 11;  // ten shown, the eleventh takes the entry that drops out
constexpr int SCORE_TABLE_SHOWN = 10;
constexpr int SCORE_TABLE_COUNT = 8;     // 0 normal play, 1 to 6 single stages 0 to 5, 7 play mode 2

// Entries sorted by score, highest first.
struct ScoreTable {
  std::array<ScoreEntry, SCORE_TABLE_ENTRIES> entries;
};
static_assert(sizeof(ScoreTable) == 792);
