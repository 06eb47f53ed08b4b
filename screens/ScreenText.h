#pragma once
// The screens' texts: lines of glyphs at PRI_TEXT.
#include <cstdint>

struct FrameArgs;

// How a screen text looks; the line is drawn on layer 7 with blend mode 6 and alpha 255.
struct ScreenTextStyle {
  uint16_t textureSlot = 0;
  uint16_t glyphBase = 0;  // rect of the digit 0
  int32_t pitch = 0;
  float scale = 0.0f;  // x and y
  uint32_t color = 0;
};

// Adds a CFloatingWordTask with the text (cut to 255 bytes) at PRI_TEXT, its first glyph
// centred on (x, y).
void AddScreenText(FrameArgs* args, const char* text, float x, float y, const ScreenTextStyle& style);
