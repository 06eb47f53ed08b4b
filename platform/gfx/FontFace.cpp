/*
 * Turns a family name into a font file through fontconfig and rasterises single characters from it
 * with FreeType. Open asks MatchFontFamily for the file, loads and scales the face and takes its
 * line metrics; Render then fills a GlyphImage from that face. Fontconfig work runs under one
 * process-wide mutex, while each FontFace has a FreeType library of its own.
 */
#include "platform/gfx/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <mutex>

namespace plat::gfx {

namespace {

// The fonts the game names, full-width and Latin spellings, mapped onto the IPA Gothic fonts.
constexpr const char* ALIASES =
    "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
    "<alias binding=\"same\"><family>ＭＳ ゴシック</family><prefer><family>IPAGothic</family></prefer></alias>"
    "<alias binding=\"same\"><family>MS Gothic</family><prefer><family>IPAGothic</family></prefer></alias>"
    "<alias binding=\"same\"><family>ＭＳ Ｐゴシック</family><prefer><family>IPAPGothic</family></prefer></alias>"
    "<alias binding=\"same\"><family>MS PGothic</family><prefer><family>IPAPGothic</family></prefer></alias>"
    "</fontconfig>";

std::mutex& FontconfigMutex() {
  static std::mutex m;
  return m;
}

// Has to run before any matching: the aliases go into the current configuration, which the null
// arguments in MatchFontFamily refer to.
void LoadAliases() {
  static std::once_flag once;
  std::call_once(once, [] {
    FcInit();
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(ALIASES), FcTrue);
  });
}

}  // namespace

struct FontFace::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face belongs to the library, so it goes first. The null checks cover an Open that failed
  // halfway.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::string MatchFontFamily(const std::string& family, std::string* file) {
  std::lock_guard guard(FontconfigMutex());
  LoadAliases();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  // Stays empty when nothing matches, which Open takes as failure.
  std::string name;
  if (!match) return name;
  FcChar8* value = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) name = reinterpret_cast<const char*>(value);
  // The strings belong to the match, so they are copied before it is destroyed.
  if (file && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) *file = reinterpret_cast<const char*>(value);
  FcPatternDestroy(match);
  return name;
}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const std::string& family, int pixelSize) {
  std::string file;
  if (MatchFontFamily(family, &file).empty() || file.empty() || pixelSize <= 0) return nullptr;
  std::unique_ptr<FontFace> font(new FontFace());
  font->impl_ = std::make_unique<Impl>();
  Impl& impl = *font->impl_;
  if (FT_Init_FreeType(&impl.library) != 0) return nullptr;
  if (FT_New_Face(impl.library, file.c_str(), 0, &impl.face) != 0) {
    impl.face = nullptr;
    return nullptr;
  }
  // A negative character height names the em, which is FreeType's pixel size.
  if (FT_Set_Pixel_Sizes(impl.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
  const FT_Size_Metrics& m = impl.face->size->metrics;
  // Metrics are in 64ths of a pixel; adding 32 rounds to the nearest: 845 (13.2 pixels) gives 877
  // >> 6 = 13.
  font->ascender_ = static_cast<int>((m.ascender + 32) >> 6);
  // The descender is negative below the baseline, so subtracting it adds the depth.
  font->lineHeight_ = static_cast<int>((m.ascender - m.descender + 32) >> 6);
  if (font->lineHeight_ <= 0) font->lineHeight_ = pixelSize;
  return font;
}

bool FontFace::Render(char32_t code, GlyphImage& out) {
  FT_Face face = impl_->face;
  // A character the font lacks gives index 0, and the font's missing-glyph picture is drawn.
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // A glyph with no rows, such as a space, passes whatever its pixel mode, because only its
  // advance matters.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0) return false;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.rows), 0);
  // Copied row by row because FreeType's pitch can differ from the width, while coverage is
  // packed.
  for (int y = 0; y < out.rows; ++y)
    std::memcpy(out.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width),
                bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch, static_cast<size_t>(out.width));
  return true;
}

}  // namespace plat::gfx
