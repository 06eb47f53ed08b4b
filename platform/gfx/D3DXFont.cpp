// The font: FreeType glyphs cached in one texture, laid out line by line and drawn through a sprite.
#include "platform/gfx/D3DXFont.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/FontFace.h"
#include "platform/gfx/TextLayout.h"
#include "platform/text/Text.h"

namespace plat {

namespace {

constexpr uint32_t ATLAS_SIZE = 512;
// One free texel to the right of and below each glyph keeps neighbours in the atlas apart.
constexpr int PADDING = 1;

// Where a glyph lies in the atlas and how it sits on the line: left is added to the pen's x, top
// is its height above the baseline.
struct CachedGlyph {
  RECT texels;  // in the atlas; empty for a glyph without pixels
  int left, top, advance;
};

// Keeps glyphs at two levels: images_ holds rendered bitmaps and metrics, cache_ only what is in
// the current atlas. Dropping or resetting the atlas therefore costs copying, not rendering. Init
// must succeed before the font is used, as ownSprite_ is used without a null check.
class Font : public D3DXFont {
 public:
  Font(Device* device, std::unique_ptr<gfx::FontFace> face, const D3DXFONT_DESC& desc)
      : device_(device), face_(std::move(face)), desc_(desc) {
    device_->AddRef();
  }
  // The device reference goes last, after the objects that were made from it.
  ~Font() override {
    SafeRelease(atlas_);
    SafeRelease(ownSprite_);
    device_->Release();
  }

  HRESULT Init() {
    const HRESULT hr = MakeAtlas();
    if (FAILED(hr)) return hr;
    return D3DXCreateSprite(device_, &ownSprite_);
  }

  int DrawTextA(D3DXSprite* sprite, const char* text, int count, const RECT* rect, uint32_t format,
                D3DCOLOR colour) override {
    if (!text || !rect) return 0;
    // OnLostDevice drops the atlas, so it may have to be made again here.
    if (!atlas_ && FAILED(MakeAtlas())) return 0;
    // A given count is an upper limit; a NUL before it still ends the text.
    const size_t length = count < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(count));
    const std::u32string codes = gfx::DecodeUtf8(Cp932ToUtf8(WholeCharacters(text, length)));
    const int width = rect->right - rect->left;
    // Layout needs only the advances from images_, so it runs before any glyph is put into the
    // atlas.
    const std::vector<gfx::PlacedChar> placed =
        gfx::LayoutText(codes, width, (format & DT_WORDBREAK) != 0, [this](char32_t c) { return Glyph(c).advance; });
    // Every glyph of the text is in the atlas before the first is drawn, so the atlas changes at
    // most once per text.
    if (!std::all_of(placed.begin(), placed.end(), [this](const gfx::PlacedChar& p) { return Cache(p.code); })) {
      // The atlas is full, so it restarts with this text's glyphs alone. Any that still do not fit
      // stay out of cache_ and are skipped when drawing.
      ResetAtlas();
      for (const gfx::PlacedChar& p : placed) Cache(p.code);
    }
    // A sprite passed in must already be between Begin and End; only the font's own is bracketed
    // here.
    const bool own = sprite == nullptr;
    if (own) {
      sprite = ownSprite_;
      sprite->Begin(D3DXSPRITE_ALPHABLEND);
    }
    int lines = 0;
    for (const gfx::PlacedChar& p : placed) {
      // Counted before glyphs are skipped, so blank or clipped characters still add to the
      // returned height.
      lines = std::max(lines, p.line + 1);
      const auto found = cache_.find(p.code);
      if (found == cache_.end() || found->second.texels.right == found->second.texels.left) continue;
      const CachedGlyph& g = found->second;
      RECT source = g.texels;
      int x = rect->left + p.x + g.left;
      int y = rect->top + p.line * face_->LineHeight() + face_->Ascender() - g.top;
      if (!(format & DT_NOCLIP) && !Clip(*rect, source, x, y)) continue;
      sprite->DrawTexels(atlas_, ATLAS_SIZE, ATLAS_SIZE, source, x, y, colour);
    }
    if (own) sprite->End();
    return lines * face_->LineHeight();
  }

  HRESULT GetDesc(D3DXFONT_DESC* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return S_OK;
  }

  HRESULT OnLostDevice() override {
    SafeRelease(atlas_);
    // The entries point into the atlas just released; images_ stays valid.
    cache_.clear();
    return ownSprite_->OnLostDevice();
  }

  HRESULT OnResetDevice() override {
    // The atlas may still exist, or a DrawTextA call may already have made it again.
    if (!atlas_) {
      const HRESULT hr = MakeAtlas();
      if (FAILED(hr)) return hr;
    }
    return ownSprite_->OnResetDevice();
  }

 private:
  // A double-byte character cut in half at the end of the text is dropped.
  static std::string WholeCharacters(const char* text, size_t length) {
    size_t end = 0;
    // Walks from the start because a trail byte can look like a lead byte when seen alone. For a
    // two-byte character followed by a lone lead byte, the length is 3, the second step would
    // reach 4, and end stays 2.
    for (size_t i = 0; i < length;) {
      const size_t step = IsSjisLead(static_cast<unsigned char>(text[i])) ? 2 : 1;
      if (i + step > length) break;
      i += step;
      end = i;
    }
    return std::string(text, end);
  }

  // Cuts the texel rectangle drawn at (x, y) to the box; false when nothing is left.
  static bool Clip(const RECT& box, RECT& source, int& x, int& y) {
    const int w = source.right - source.left, h = source.bottom - source.top;
    // How far the glyph sticks out on each side. With box left 10, x = 5 and width 20, cutLeft is
    // 5: the source loses its first 5 columns and x becomes 10.
    const int cutLeft = std::max(0, box.left - x), cutTop = std::max(0, box.top - y);
    const int cutRight = std::max(0, x + w - box.right), cutBottom = std::max(0, y + h - box.bottom);
    // The cuts use up the whole width or height, which also covers glyphs entirely outside the
    // box.
    if (cutLeft + cutRight >= w || cutTop + cutBottom >= h) return false;
    source.left += cutLeft;
    source.top += cutTop;
    source.right -= cutRight;
    source.bottom -= cutBottom;
    x += cutLeft;
    y += cutTop;
    return true;
  }

  HRESULT MakeAtlas() {
    const HRESULT hr =
        device_->CreateTexture(ATLAS_SIZE, ATLAS_SIZE, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &atlas_);
    if (FAILED(hr)) {
      // Null marks the atlas as missing, so a later draw or reset tries again.
      atlas_ = nullptr;
      return hr;
    }
    ResetAtlas();
    return S_OK;
  }

  // Empties the atlas: transparent white texels, no glyph cached.
  void ResetAtlas() {
    cache_.clear();
    penX_ = penY_ = shelf_ = 0;
    D3DLOCKED_RECT locked{};
    if (FAILED(atlas_->LockRect(0, &locked, nullptr, 0))) return;
    for (uint32_t y = 0; y < ATLAS_SIZE; ++y) {
      // Pitch counts bytes and may exceed the texels' width, so each row is addressed through it.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch);
      // White even where transparent, so filtering at glyph edges does not darken the tint.
      std::fill(row, row + ATLAS_SIZE, 0x00FFFFFFu);
    }
    atlas_->UnlockRect(0);
  }

  // The metrics of a glyph, rendered once.
  const gfx::GlyphImage& Glyph(char32_t code) {
    auto found = images_.find(code);
    if (found != images_.end()) return found->second;
    gfx::GlyphImage image;
    // A failed render is stored as an empty image, so the code is not tried again on each draw.
    if (!face_->Render(code, image)) image = gfx::GlyphImage{};
    // References into an unordered_map survive later insertions, so the returned one stays usable.
    return images_.emplace(code, std::move(image)).first->second;
  }

  // Puts a glyph into the atlas; false when the atlas is full.
  bool Cache(char32_t code) {
    if (cache_.count(code)) return true;
    const gfx::GlyphImage& image = Glyph(code);
    CachedGlyph entry{RECT{0, 0, 0, 0}, image.left, image.top, image.advance};
    if (image.width > 0 && image.rows > 0) {
      const int size = static_cast<int>(ATLAS_SIZE);
      // Such a glyph would not fit even into an empty atlas. Caching it with an empty rectangle
      // reports success and avoids pointless resets.
      if (image.width + PADDING > size || image.rows + PADDING > size) {
        cache_.emplace(code, entry);  // too large to draw
        return true;
      }
      // No room left in the row: at penX_ 500 a glyph 15 wide needs 516 of 512, so a new shelf
      // starts below the tallest glyph of this one.
      if (penX_ + image.width + PADDING > size) {
        penX_ = 0;
        penY_ += shelf_;
        shelf_ = 0;
      }
      if (penY_ + image.rows + PADDING > size) return false;
      D3DLOCKED_RECT locked{};
      if (FAILED(atlas_->LockRect(0, &locked, nullptr, 0))) return false;
      for (int y = 0; y < image.rows; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) +
                                                static_cast<size_t>(penY_ + y) * locked.Pitch) + penX_;
        // Coverage becomes the alpha of a white texel, leaving the colour to the tint: 0x80 gives
        // 0x80FFFFFF.
        for (int x = 0; x < image.width; ++x)
          row[x] = static_cast<uint32_t>(image.coverage[static_cast<size_t>(y * image.width + x)]) << 24 | 0xFFFFFFu;
      }
      atlas_->UnlockRect(0);
      // The padding is left out, so it is never part of what is drawn.
      entry.texels = RECT{penX_, penY_, penX_ + image.width, penY_ + image.rows};
      penX_ += image.width + PADDING;
      shelf_ = std::max(shelf_, image.rows + PADDING);
    }
    cache_.emplace(code, entry);
    return true;
  }

  Device* device_;
  std::unique_ptr<gfx::FontFace> face_;
  D3DXFONT_DESC desc_;
  Texture* atlas_ = nullptr;
  D3DXSprite* ownSprite_ = nullptr;
  std::unordered_map<char32_t, gfx::GlyphImage> images_;
  std::unordered_map<char32_t, CachedGlyph> cache_;
  int penX_ = 0, penY_ = 0, shelf_ = 0;
};

}  // namespace

HRESULT D3DXCreateFontA(Device* device, int32_t height, uint32_t width, uint32_t weight, uint32_t mipLevels,
                        BOOL italic, uint32_t charSet, uint32_t outputPrecision, uint32_t quality,
                        uint32_t pitchAndFamily, const char* faceName, D3DXFont** font) {
  // The bound also keeps the negation of height below from overflowing.
  constexpr int32_t MAX_HEIGHT = 4096;
  if (!device || !font || !faceName || height == 0 || height < -MAX_HEIGHT || height > MAX_HEIGHT)
    return D3DERR_INVALIDCALL;
  D3DXFONT_DESC desc{height, width, weight, mipLevels, italic, charSet, outputPrecision, quality, pitchAndFamily, {}};
  // Stops after 31 bytes; the zeroed array supplies the NUL. Only the description is shortened, as
  // the face is opened by the full name.
  for (size_t i = 0; i + 1 < sizeof(desc.FaceName) && faceName[i]; ++i) desc.FaceName[i] = faceName[i];
  // A negative height is the em itself; a positive one the whole cell, taken as the em here.
  const int pixels = height < 0 ? -height : height;
  std::unique_ptr<gfx::FontFace> face = gfx::FontFace::Open(Cp932ToUtf8(faceName), pixels);
  if (!face) return D3DXERR_INVALIDDATA;
  auto* made = new Font(device, std::move(face), desc);
  const HRESULT hr = made->Init();
  if (FAILED(hr)) {
    // Releases whatever Init managed to create along with the font.
    made->Release();
    return hr;
  }
  *font = made;
  return S_OK;
}

}  // namespace plat
