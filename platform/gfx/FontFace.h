#pragma once
// Inside the graphics device: a scalable font face found through fontconfig and rasterised by
// FreeType. Family names are UTF-8; the game's Windows font names resolve to the IPA fonts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::gfx {

struct GlyphImage {
  int width = 0, rows = 0;  // bitmap size in pixels
  int left = 0, top = 0;    // bitmap origin from the pen position, top above the baseline
  int advance = 0;          // pen step in whole pixels
  std::vector<uint8_t> coverage;  // width x rows, rows top first
};

class FontFace {
 public:
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The face fontconfig matches for the family, scaled to an em of pixelSize pixels; null when
  // no font file can be opened.
  static std::unique_ptr<FontFace> Open(const std::string& family, int pixelSize);

  bool Render(char32_t code, GlyphImage& out);
  int Ascender() const { return ascender_; }
  int LineHeight() const { return lineHeight_; }

 private:
  FontFace() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int ascender_ = 0;
  int lineHeight_ = 0;
};

// The family name fontconfig picks for a requested family once the game's aliases are loaded,
// and the file it comes from.
std::string MatchFontFamily(const std::string& family, std::string* file = nullptr);

}  // namespace plat::gfx
