/*
 * Draws simple shapes and bitmap text into a row-by-row array of 32-bit ARGB pixels. The shapes
 * all end in Set, directly or through Fill, so clipping at the picture's edge is done in that one
 * place. Set replaces the old pixel, alpha included; nothing is blended with what lies below, so
 * the order of calls decides what remains visible. The finished array goes unchanged to the PNG
 * writer.
 */
#include "tools/lib/Canvas.h"

#include <algorithm>
#include <cmath>

#include "tools/lib/BitmapFont.h"
#include "tools/lib/PngWriter.h"

namespace {

// Blends the four 8-bit channels one by one, alpha too. The 0.5 rounds to nearest: 0 to 255 at t =
// 0.5 gives 128. t must stay within 0 to 1, or a channel would spill into its neighbour.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    out |= static_cast<uint32_t>(ca + (cb - ca) * t + 0.5f) << shift;
  }
  return out;
}

}  // namespace

Canvas::Canvas(int width, int height, uint32_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

uint32_t Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Canvas::Set(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = argb;
}

void Canvas::Fill(int x, int y, int w, int h, uint32_t argb) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, argb);
}

void Canvas::Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom) {
  for (int j = 0; j < h; ++j) {
    // Dividing by h - 1 gives the first row exactly the top colour and the last exactly the bottom
    // one: h = 5 yields 0, 0.25, 0.5, 0.75, 1. A single row takes the top colour.
    const float t = h > 1 ? static_cast<float>(j) / static_cast<float>(h - 1) : 0.0f;
    Fill(x, y + j, w, 1, Mix(top, bottom, t));
  }
}

void Canvas::Frame(int x, int y, int w, int h, int thickness, uint32_t argb) {
  Fill(x, y, w, thickness, argb);
  Fill(x, y + h - thickness, w, thickness, argb);
  Fill(x, y, thickness, h, argb);
  Fill(x + w - thickness, y, thickness, h, argb);
}

void Canvas::Ellipse(int x, int y, int w, int h, uint32_t argb, float inner) {
  const float cx = static_cast<float>(w) / 2.0f, cy = static_cast<float>(h) / 2.0f;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // Pixel centres are scaled by the half axes, so the ellipse becomes a unit circle. With w =
      // 4, dx runs -0.75, -0.25, 0.25, 0.75, the same on both sides.
      const float dx = (static_cast<float>(i) + 0.5f - cx) / cx, dy = (static_cast<float>(j) + 0.5f - cy) / cy;
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r <= 1.0f && r >= inner) Set(x + i, y + j, argb);
    }
  }
}

void Canvas::Glow(int x, int y, int w, int h, uint32_t argb) {
  const float cx = static_cast<float>(w) / 2.0f, cy = static_cast<float>(h) / 2.0f;
  const float alpha = static_cast<float>(argb >> 24);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const float dx = (static_cast<float>(i) + 0.5f - cx) / cx, dy = (static_cast<float>(j) + 0.5f - cy) / cy;
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r > 1.0f) continue;
      // Only the alpha fades, with the square of the distance from the rim: alpha 200 at r = 0.5
      // becomes 50. The colour bits stay the same.
      const auto a = static_cast<uint32_t>(alpha * (1.0f - r) * (1.0f - r) + 0.5f);
      Set(x + i, y + j, a << 24 | (argb & 0xFFFFFF));
    }
  }
}

void Canvas::Arrow(int x, int y, int w, int h, uint32_t argb, bool left) {
  for (int j = 0; j < h; ++j) {
    // t grows towards the middle row and shrinks again: h = 4 and w = 8 give rows of 2, 6, 6 and 2
    // pixels. Aligning them to the right edge turns the tip to the left.
    const float t = 1.0f - std::fabs((static_cast<float>(j) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f);
    const int len = static_cast<int>(t * static_cast<float>(w) + 0.5f);
    Fill(left ? x + w - len : x, y + j, len, 1, argb);
  }
}

void Canvas::Text(int x, int y, const std::string& text, int scale, uint32_t argb) {
  for (size_t k = 0; k < text.size(); ++k) {
    // A character takes six columns, five of dots and one blank, so at scale 3 the third one
    // starts at x + 36. Unset dots are not painted and leave the background visible.
    const int left = x + static_cast<int>(k) * (GLYPH_COLUMNS + 1) * scale;
    for (int row = 0; row < GLYPH_ROWS; ++row)
      for (int column = 0; column < GLYPH_COLUMNS; ++column)
        if (GlyphDot(text[k], column, row)) Fill(left + column * scale, y + row * scale, scale, scale, argb);
  }
}

void Canvas::TextCentred(int x, int y, int w, int h, const std::string& text, uint32_t argb, int maxScale) {
  std::vector<std::string> lines;
  // Adds at least one line, even for an empty text; a trailing '\n' adds an empty line that counts
  // in the height.
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, TextWidth(line, 1));
  const int n = static_cast<int>(lines.size());
  const auto height = [n](int scale) { return (n * (GLYPH_ROWS + 2) - 2) * scale; };
  // The 2 subtracted below keeps a margin of a pixel on each side. The search stops at scale 1
  // even if the text is still too large, and it then runs over the rectangle.
  int scale = maxScale;
  while (scale > 1 && (widest * scale > w - 2 || height(scale) > h - 2)) --scale;
  int top = y + (h - height(scale)) / 2;
  for (const std::string& line : lines) {
    Text(x + (w - TextWidth(line, scale)) / 2, top, line, scale, argb);
    top += (GLYPH_ROWS + 2) * scale;
  }
}

bool Canvas::WritePng(const std::string& path) const {
  return ::WritePng(path, static_cast<uint32_t>(width_), static_cast<uint32_t>(height_), pixels_, true);
}

int TextWidth(const std::string& text, int scale) {
  // Without this case the formula below would give a negative width, as it takes off the blank
  // column after the last character: two characters at scale 3 are (12 - 1) * 3 = 33 wide.
  if (text.empty()) return 0;
  return (static_cast<int>(text.size()) * (GLYPH_COLUMNS + 1) - 1) * scale;
}
