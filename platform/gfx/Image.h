#pragma once
// Inside the graphics device: image file decoding (PNG, JPEG, BMP, TGA, DDS), and pixel format
// conversion.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/Types.h"

namespace plat::gfx {

struct DecodedImage {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top first; alpha 255 where the file has none
  bool hasAlpha = false;
  uint32_t fileFormat = 0;  // 0 BMP, 1 JPEG, 2 TGA, 3 PNG, 4 DDS
};

// Recognises the data by its signature (TGA, which has none, by its header). False for anything
// that is not a whole, valid image.
bool DecodeImage(const void* data, size_t size, DecodedImage& out);

// Writes width x height pixels in a colour format (FormatBytes) to out, rows packed. dither: an
// ordered dither for the 16-bit formats.
void ConvertPixels(const uint32_t* argb, uint32_t width, uint32_t height, D3DFORMAT format, bool dither,
                   uint8_t* out);
// One pixel of a colour format as 0xAARRGGBB (formats without alpha read 0xFF).
uint32_t PixelToArgb(const uint8_t* pixel, D3DFORMAT format);

}  // namespace plat::gfx
