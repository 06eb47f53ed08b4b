#pragma once
// The score entry of the play in progress, as the screens that end a play record it.
#include "scenes/GameStatus.h"
#include "score/ScoreRecords.h"

// Score, character, familiar, stage, average frame rate and difficulty of the play; no name.
inline ScoreEntry PlayScoreEntry(const GameStatus& status) {
  ScoreEntry entry{};
  entry.score = status.score;
  entry.character = static_cast<uint16_t>(status.character);
  entry.familiar = static_cast<uint16_t>(status.familiar);
  entry.stageIndex = static_cast<uint32_t>(status.stageIndex);
  entry.fpsAverage = status.fpsAverage;
  entry.difficulty = static_cast<uint32_t>(status.difficulty);
  return entry;
}
