#pragma once
// The layout of the score file "KST2SC.DAT" before scrambling, its checksum and its scramble.
// The game's reader and writer and the tools' writer share these.
#include <array>
#include <cstddef>
#include <cstdint>

#include "score/ScoreRecords.h"

// Bytes 0 to 63 of the image.
struct ScoreFileHeader {
  char magic[4];           // "Q7S\0", never checked on reading
  uint16_t version;        // 1, never checked on reading
  uint16_t zero;
  uint32_t progressOffset;  // of the ProgressRecord
  uint32_t tableOffsets[SCORE_TABLE_COUNT];
  uint8_t zero2[20];
};
static_assert(sizeof(ScoreFileHeader) == 64);

// The bytes behind the tables.
struct ScoreFileTrailer {
  uint32_t checksum;
  uint8_t zero[8];
};
static_assert(sizeof(ScoreFileTrailer) == 12);

constexpr uint16_t SCORE_FILE_VERSION = 1;
constexpr size_t SCORE_FILE_SIZE = 6464;
constexpr uint32_t SCORE_PROGRESS_OFFSET = sizeof(ScoreFileHeader);
constexpr uint32_t SCORE_FIRST_TABLE_OFFSET = SCORE_PROGRESS_OFFSET + sizeof(ProgressRecord);
constexpr uint32_t ScoreTableOffset(int table) {
  return SCORE_FIRST_TABLE_OFFSET + static_cast<uint32_t>(sizeof(ScoreTable)) * static_cast<uint32_t>(table);
}
constexpr uint32_t SCORE_CHECKSUM_OFFSET = ScoreTableOffset(SCORE_TABLE_COUNT);
// The checksum covers bytes 0 to 6447: the last four bytes of the tables lie outside it.
constexpr size_t SCORE_CHECKSUM_END = SCORE_CHECKSUM_OFFSET - 4;

static_assert(SCORE_FIRST_TABLE_OFFSET == 116);
static_assert(ScoreTableOffset(7) == 5660);
static_assert(SCORE_CHECKSUM_OFFSET == 6452);
static_assert(SCORE_CHECKSUM_OFFSET + sizeof(ScoreFileTrailer) == SCORE_FILE_SIZE);

// The checksum of bytes [0, count) of an unscrambled image (count is SCORE_CHECKSUM_END for a
// whole image): a sum weighted by the parity of each byte's offset, then folded.
uint32_t ScoreChecksum(const uint8_t* bytes, size_t count);

extern const std::array<uint8_t, 256> SCORE_SCRAMBLE_TABLE;

// Scrambles or unscrambles (the same operation) bytes counted from the image's first byte.
void ScrambleScoreBytes(uint8_t* bytes, size_t count);
