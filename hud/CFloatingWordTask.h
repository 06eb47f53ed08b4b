#pragma once
// One line of text drawn glyph by glyph from a sheet of glyphs; the screens write their words
// with it.
#include <cstdint>

#include "core/CTaskControlBase.h"

constexpr int WORD_LINE_TEXT_SIZE = 256;

struct WordLine {
  float x = 0.0f;  // centre of the first glyph
  float y = 0.0f;
  int32_t frameCounter = 0;
  uint16_t glyphBase = 0;  // rect of the digit 0; character c is glyphBase + (c - '0')
  alignas(4) uint16_t textureSlot = 0;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  alignas(4) uint8_t layer = 0;
  int32_t blendMode = 0;
  alignas(4) uint8_t alpha = 0;
  uint32_t color = 0;  // RGB in the low 24 bits
  char text[WORD_LINE_TEXT_SIZE] = {};  // NUL-terminated, one glyph per byte
  int32_t pitch = 0;                    // pixels from one glyph's centre to the next
};
static_assert(sizeof(WordLine) == 304);

class CFloatingWordTask : public CTaskControlBase {
 public:
  explicit CFloatingWordTask(const WordLine& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  virtual WordLine* GetParams();

  WordLine line;
};
