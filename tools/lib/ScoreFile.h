#pragma once
// Writes and reads the score file "KST2SC.DAT", and its text form:
//
//   progress <13 counters>
//   table <0..7>
//   entry <score> <character> <familiar> <stage> <fpsAverage> <difficulty> "<name>" [<reserved>]
//
// Each table line is followed by its 11 entry lines, highest score first; every table appears
// once, in order. Names are quoted, with \\, \" and \xNN for other bytes outside printable ASCII;
// <reserved> is 32 hex digits, left out when all zero. '#' starts a comment line.
#include <array>
#include <string>

#include "score/ScoreRecords.h"

struct ScoreFileContents {
  ProgressRecord progress{};
  std::array<ScoreTable, SCORE_TABLE_COUNT> tables{};
};

// The 6464-byte image before scrambling: fixed header, records, checksum.
std::string BuildScoreImage(const ScoreFileContents& contents);
// The file's bytes: the image, scrambled.
std::string BuildScoreFile(const ScoreFileContents& contents);
// Scrambles or unscrambles bytes counted from the file's first byte.
void ScrambleScoreFile(std::string& bytes);
// Stores the checksum of an unscrambled image (to fix up a fixture after editing it).
void StoreScoreChecksum(std::string& image);

// Reads the file's bytes as the game does (size, header offsets, checksum). False and an
// explanation in error when the game would not take them.
bool ReadScoreFile(const std::string& bytes, ScoreFileContents& contents, std::string& error);

std::string ScoreFileToText(const ScoreFileContents& contents);
bool ParseScoreText(const std::string& text, ScoreFileContents& contents, std::string& error);

// Reading and writing files; false and an explanation in error on failure.
bool WriteScoreFile(const std::string& path, const ScoreFileContents& contents, std::string& error);
bool LoadScoreFile(const std::string& path, ScoreFileContents& contents, std::string& error);
