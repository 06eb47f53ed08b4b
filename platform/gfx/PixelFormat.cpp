/*
 * Converts between 32-bit ARGB words and the packed 16-bit and 32-bit surface formats.
 * ConvertPixels packs a whole image, narrowing the channels through Quantise with a dither
 * threshold chosen by pixel position; PixelToArgb unpacks one pixel, widening through Expand.
 * Nothing is kept between calls, and the caller supplies buffers sized by FormatBytes.
 */
#include <bit>
#include <cstring>

#include "platform/gfx/Image.h"

namespace plat::gfx {

namespace {

// 4 x 4 ordered-dither thresholds, 0..15.
constexpr uint8_t BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// An 8-bit value reduced to 'bits' bits, rounded or with the threshold t (0..15) of a dither cell.
uint32_t Quantise(uint32_t v, uint32_t bits, bool dither, uint32_t t) {
  const uint32_t levels = (1u << bits) - 1;
  // Without dither, 127 rounds to nearest. With it, t from 0 to 15 gives a bias from 7 to 247,
  // spread evenly over one step of 255. For v = 128 in 4 bits, v * levels is 1920: t = 0 gives
  // 1927 / 255 = 7 and t = 15 gives 2167 / 255 = 8.
  const uint32_t bias = dither ? (t * 255 * 2 + 255) / 32 : 127;
  const uint32_t q = (v * levels + bias) / 255;
  return q > levels ? levels : q;
}

// Scales to 0..255 with rounding, so the highest value gives exactly 255; a 5-bit 16 gives (4080 +
// 15) / 31 = 132.
uint32_t Expand(uint32_t v, uint32_t bits) { return (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1); }

}  // namespace

// The caller provides width * height * FormatBytes(format) bytes at out; rows follow each other
// without padding.
void ConvertPixels(const uint32_t* argb, uint32_t width, uint32_t height, D3DFORMAT format, bool dither,
                   uint8_t* out) {
  const size_t count = static_cast<size_t>(width) * height;
  // The 32-bit formats are the words themselves, byte for byte on a little-endian machine.
  if constexpr (std::endian::native == std::endian::little) {
    if (format == D3DFMT_A8R8G8B8) {
      std::memcpy(out, argb, count * 4);
      return;
    }
    if (format == D3DFMT_X8R8G8B8) {
      for (size_t i = 0; i < count; ++i) {
        const uint32_t v = argb[i] | 0xFF000000u;
        std::memcpy(out + i * 4, &v, 4);
      }
      return;
    }
  }
  const uint32_t bytes = FormatBytes(format);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * width + x];
      const uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // The channels of a pixel share one threshold, so a grey stays grey where their widths are
      // equal.
      const uint32_t t = BAYER[y & 3][x & 3];
      uint8_t* o = out + (static_cast<size_t>(y) * width + x) * bytes;
      uint32_t v;
      switch (format) {
        case D3DFMT_A8R8G8B8: v = p; break;
        case D3DFMT_X8R8G8B8: v = p | 0xFF000000u; break;
        case D3DFMT_A4R4G4B4:
          v = Quantise(a, 4, dither, t) << 12 | Quantise(r, 4, dither, t) << 8 | Quantise(g, 4, dither, t) << 4 |
              Quantise(b, 4, dither, t);
          break;
        case D3DFMT_R5G6B5:
          v = Quantise(r, 5, dither, t) << 11 | Quantise(g, 6, dither, t) << 5 | Quantise(b, 5, dither, t);
          break;
        case D3DFMT_A1R5G5B5:
          // One-bit alpha is cut at 128 and not dithered, which keeps the edges of cut-out shapes
          // clean of a dot pattern.
          v = (a >= 128 ? 0x8000u : 0u) | Quantise(r, 5, dither, t) << 10 | Quantise(g, 5, dither, t) << 5 |
              Quantise(b, 5, dither, t);
          break;
        default:  // X1R5G5B5
          v = 0x8000u | Quantise(r, 5, dither, t) << 10 | Quantise(g, 5, dither, t) << 5 | Quantise(b, 5, dither, t);
          break;
      }
      // Writes the low byte first by shifting, so the result does not depend on the machine's byte
      // order.
      for (uint32_t i = 0; i < bytes; ++i) o[i] = static_cast<uint8_t>(v >> (8 * i));
    }
  }
}

uint32_t PixelToArgb(const uint8_t* p, D3DFORMAT format) {
  uint32_t v = 0;
  // Copying allows an unaligned p. A 16-bit pixel leaves the upper half of v zero, so the top
  // channel below needs a shift but no mask.
  std::memcpy(&v, p, FormatBytes(format));
  switch (format) {
    case D3DFMT_A8R8G8B8: return v;
    case D3DFMT_X8R8G8B8: return v | 0xFF000000u;
    case D3DFMT_A4R4G4B4:
      return Expand(v >> 12, 4) << 24 | Expand((v >> 8) & 15, 4) << 16 | Expand((v >> 4) & 15, 4) << 8 |
             Expand(v & 15, 4);
    case D3DFMT_R5G6B5:
      return 0xFF000000u | Expand(v >> 11, 5) << 16 | Expand((v >> 5) & 63, 6) << 8 | Expand(v & 31, 5);
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5: {
      const uint32_t a = format == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 0xFF000000u : 0u;
      return a | Expand((v >> 10) & 31, 5) << 16 | Expand((v >> 5) & 31, 5) << 8 | Expand(v & 31, 5);
    }
    // A format not handled above reads as transparent black.
    default: return 0;
  }
}

}  // namespace plat::gfx
