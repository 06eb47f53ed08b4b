#pragma once
// A small 5 x 7 bitmap font for the sample pictures: the printable characters from the blank to
// 'Z'; lower-case letters draw as capitals, any other character as a blank.
#include <cstdint>

constexpr int GLYPH_COLUMNS = 5;
constexpr int GLYPH_ROWS = 7;

// Whether the dot at (column, row) of the character's cell is set.
bool GlyphDot(char c, int column, int row);
