#pragma once
// Writers of the BMP and DDS variants that fixtures need and ImageMagick does not write (or does
// not read back exactly): 16- and 32-bit bitmaps without bit fields, top-down rows, 16-bit bit
// fields with alpha, 4-bit run-length bitmaps, and DDS files of
// any packed format or compressed blocks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// argb: width x height pixels 0xAARRGGBB, rows top first. bits 16: 5-5-5 (each channel's top
// bits); bits 32: the bytes B, G, R, A (the top byte is not part of the colour). topDown: a
// negative height, rows stored top first.
std::string EncodeBmpRgb(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, uint32_t bits,
                         bool topDown);

// 16- or 32-bit pixels as stored (rows top first) with the bit masks red, green, blue and alpha in
// a 56-byte info header.
std::string EncodeBmpBitFields(uint32_t width, uint32_t height, uint32_t bits, const std::array<uint32_t, 4>& masks,
                               const std::vector<uint32_t>& words);

// A 4-bit run-length bitmap of palette indices (0..15, rows top first) and up to 16 colours
// 0x00RRGGBB. Index 0 is the background: its stretches are skipped with the delta code, the end
// of a line or the end of the picture.
std::string EncodeBmpRle4(uint32_t width, uint32_t height, const std::vector<uint32_t>& palette,
                          const std::vector<uint8_t>& indices);

// A DDS pixel format: bit masks (flags 0x40, with 0x1 when alpha counts) or a four-character code
// (flags 0x4).
struct DdsPixelFormat {
  uint32_t flags = 0, fourCc = 0, bits = 0, red = 0, green = 0, blue = 0, alpha = 0;
};
// A DDS file of one surface, given as its bytes.
std::string EncodeDds(uint32_t width, uint32_t height, const DdsPixelFormat& format, const std::string& surface);
