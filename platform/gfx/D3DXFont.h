#pragma once
// Text through the device: a font whose glyphs are rasterised into a texture and drawn as
// screen-space quads by a sprite batch.
#include <cstdint>

#include "platform/gfx/Device.h"

namespace plat {

constexpr uint32_t DEFAULT_CHARSET = 1;
constexpr uint32_t OUT_DEFAULT_PRECIS = 0;
constexpr uint32_t DEFAULT_QUALITY = 0;
constexpr uint32_t FIXED_PITCH = 1;
constexpr uint32_t FW_NORMAL = 400;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t D3DXSPRITE_ALPHABLEND = 0x10;
constexpr uint32_t D3DXSPRITE_SORT_TEXTURE = 0x20;

// A batch of screen-space quads. Begin keeps the states it changes and End puts them back.
class D3DXSprite : public RefCounted {
 public:
  virtual HRESULT Begin(uint32_t flags) = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
  // Draws the texel rectangle `source` of a texture of size texWidth x texHeight with its
  // top-left texel on pixel (x, y), tinted by colour. Only between Begin and End.
  virtual HRESULT DrawTexels(Texture* texture, uint32_t texWidth, uint32_t texHeight, const RECT& source, int x,
                             int y, D3DCOLOR colour) = 0;
};

struct D3DXFONT_DESC {
  int32_t Height;
  uint32_t Width, Weight, MipLevels;
  BOOL Italic;
  uint32_t CharSet, OutputPrecision, Quality, PitchAndFamily;
  char FaceName[32];  // CP932
};

class D3DXFont : public RefCounted {
 public:
  // Draws CP932 text (count bytes, or up to its NUL for a negative count) into the rectangle,
  // clipped to it unless DT_NOCLIP is given; DT_WORDBREAK breaks lines at word breaks at its right
  // edge. A null sprite draws through the font's own. Returns the height of the text drawn.
  virtual int DrawTextA(D3DXSprite* sprite, const char* text, int count, const RECT* rect, uint32_t format,
                        D3DCOLOR colour) = 0;
  virtual HRESULT GetDesc(D3DXFONT_DESC* desc) = 0;
  // Lost device: the glyph texture is dropped; reset: it is made again.
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};

// height < 0: the em in pixels; > 0: the cell height. faceName is CP932.
HRESULT D3DXCreateFontA(Device* device, int32_t height, uint32_t width, uint32_t weight, uint32_t mipLevels,
                        BOOL italic, uint32_t charSet, uint32_t outputPrecision, uint32_t quality,
                        uint32_t pitchAndFamily, const char* faceName, D3DXFont** font);
HRESULT D3DXCreateSprite(Device* device, D3DXSprite** sprite);

}  // namespace plat
