#pragma once
// Inside the graphics device: line layout of the font's texts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat::gfx {

struct PlacedChar {
  char32_t code;
  int x;     // pen position from the left edge
  int line;  // line number from 0
};

// Lays text out from the left edge. Lines end at LF, CR LF or CR. With wordBreak, a line also
// ends before a word that would pass maxWidth; a word is a run of ASCII characters other than
// the space, or any one other character, so lines may break between double-byte characters.
// A space that would pass the edge ends the line and is dropped. Line breaks are not placed.
std::vector<PlacedChar> LayoutText(const std::u32string& text, int maxWidth, bool wordBreak,
                                   const std::function<int(char32_t)>& advance);

// UTF-8 to code points; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace plat::gfx
