/*
 * Decodes UTF-8 and assigns code points a pen position and line number, keeping no state between
 * calls. LayoutText makes one pass, treating line ends, spaces and words separately. It calls
 * advance once to measure a word and again to place it, so advance must give the same width both
 * times.
 */
#include "platform/gfx/TextLayout.h"

namespace plat::gfx {

namespace {

bool IsWordChar(char32_t c) { return c > U' ' && c < 0x80; }

}  // namespace

std::vector<PlacedChar> LayoutText(const std::u32string& text, int maxWidth, bool wordBreak,
                                   const std::function<int(char32_t)>& advance) {
  std::vector<PlacedChar> placed;
  int x = 0, line = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      i += (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ? 2 : 1;
      ++line;
      x = 0;
      continue;
    }
    if (c == U' ') {
      const int w = advance(c);
      if (wordBreak && x > 0 && x + w > maxWidth) {
        ++line;
        x = 0;
      } else {
        x += w;
      }
      ++i;
      continue;
    }
    size_t end = i + 1;
    if (IsWordChar(c))
      while (end < text.size() && IsWordChar(text[end])) ++end;
    int width = 0;
    for (size_t k = i; k < end; ++k) width += advance(text[k]);
    if (wordBreak && x > 0 && x + width > maxWidth) {
      ++line;
      x = 0;
    }
    for (size_t k = i; k < end; ++k) {
      placed.push_back(PlacedChar{text[k], x, line});
      x += advance(text[k]);
    }
    i = end;
  }
  return placed;
}

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the number of continuation bytes; E2 82 AC has two and yields 0x20AC.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    char32_t code = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto t = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((t & 0xC0) != 0x80) ok = false;
      else code = code << 6 | (t & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Skipping one byte lets decoding resume at the next character.
      ++i;
      continue;
    }
    out.push_back(code);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

}  // namespace plat::gfx
