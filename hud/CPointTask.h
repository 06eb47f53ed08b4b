#pragma once
// The score: eleven digits at the lower right; a digit that changes hops up and sinks back.
#include <cstdint>

#include "core/CTaskControlBase.h"

constexpr int SCORE_DIGITS = 11;

struct PointParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t frameCounter = 0;
  float homeY = 0.0f;
  float sizeA = 0.0f;
  float sizeB = 0.0f;
  char shownDigits[SCORE_DIGITS] = {};
  uint8_t digitHop[SCORE_DIGITS] = {};
};

// Hop of a digit that has just changed, in pixels and frames.
constexpr uint8_t DIGIT_HOP_START = 22;

class CPointTask : public CTaskControlBase {
 public:
  // Copies the record, then shows eleven zeros without hops.
  explicit CPointTask(const PointParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  virtual PointParams* GetParams();

  PointParams params;
};

// The eleven characters shown for a score: at least eleven digits with leading zeros; of a longer
// text, its last eleven characters.
void FormatScoreDigits(int64_t score, char (&digits)[SCORE_DIGITS + 1]);
