/*
 * Builds BMP and DDS files as byte strings. Each BMP encoder produces its pixel bytes first,
 * because BmpHeaders needs their size for the file and image size fields, and then puts the
 * headers in front. Put16 and Put32 append little-endian values for both formats. The encoders
 * index their input as width times height elements without checking its size, so the caller must
 * supply that many.
 */
#include "tools/lib/PictureWriter.h"

namespace {

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// File header and info header (40 bytes, or 56 with the four bit masks); the pixels follow the
// palette.
std::string BmpHeaders(uint32_t width, int32_t height, uint32_t bits, uint32_t compression,
                       const std::vector<uint32_t>& palette, size_t pixelBytes,
                       const std::vector<uint32_t>& masks = {}) {
  // The pixel offset counts the 14-byte file header, the info header and four bytes per colour: 54
  // for plain RGB, 70 with masks, 118 for 16 colours without masks.
  const uint32_t infoSize = masks.empty() ? 40 : 56;
  const uint32_t offset = 14 + infoSize + static_cast<uint32_t>(palette.size()) * 4;
  std::string out = "BM";
  Put32(out, offset + static_cast<uint32_t>(pixelBytes));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, infoSize);
  Put32(out, width);
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, compression);
  Put32(out, static_cast<uint32_t>(pixelBytes));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, static_cast<uint32_t>(palette.size()));
  Put32(out, 0);
  for (uint32_t m : masks) Put32(out, m);
  // The fourth byte of a palette entry is reserved, so it is cleared.
  for (uint32_t c : palette) Put32(out, c & 0xFFFFFF);
  return out;
}

}  // namespace

std::string EncodeBmpRgb(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, uint32_t bits,
                         bool topDown) {
  std::string pixels;
  for (uint32_t row = 0; row < height; ++row) {
    // Bottom-up files start with the last row: at height 3 the rows go out as 2, 1, 0.
    const uint32_t y = topDown ? row : height - 1 - row;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * width + x];
      // Each channel keeps its top five bits: 0xFFFF8000 gives 31, 16 and 0, stored as 0x7E00.
      // Rows are padded to four bytes, so three such pixels take 6 bytes and 2 of padding. Testing
      // the whole string's size works because every row starts on a multiple of four.
      if (bits == 16)
        Put16(pixels, ((p >> 19) & 0x1F) << 10 | ((p >> 11) & 0x1F) << 5 | ((p >> 3) & 0x1F));
      else
        Put32(pixels, p);
    }
    while (pixels.size() % 4) pixels += '\0';
  }
  // A negative height is how a BMP marks rows stored top first.
  const int32_t h = topDown ? -static_cast<int32_t>(height) : static_cast<int32_t>(height);
  return BmpHeaders(width, h, bits, 0, {}, pixels.size()) + pixels;
}

std::string EncodeBmpBitFields(uint32_t width, uint32_t height, uint32_t bits, const std::array<uint32_t, 4>& masks,
                               const std::vector<uint32_t>& words) {
  std::string pixels;
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t w = words[static_cast<size_t>(height - 1 - row) * width + x];
      bits == 16 ? Put16(pixels, w) : Put32(pixels, w);
    }
    while (pixels.size() % 4) pixels += '\0';
  }
  // Compression 3 tells readers to take the channel layout from the masks.
  return BmpHeaders(width, static_cast<int32_t>(height), bits, 3, {}, pixels.size(),
                    {masks[0], masks[1], masks[2], masks[3]}) +
         pixels;
}

std::string EncodeBmpRle4(uint32_t width, uint32_t height, const std::vector<uint32_t>& palette,
                          const std::vector<uint8_t>& indices) {
  std::string stream;
  auto code = [&stream](uint32_t a, uint32_t b) {
    stream += static_cast<char>(a);
    stream += static_cast<char>(b);
  };
  // The last row that is not all background; rows above it are left to the end code.
  uint32_t rows = 0;
  // r counts from the bottom, in file order. A picture of background only leaves rows at 0 and
  // consists of just the end code.
  for (uint32_t r = 0; r < height; ++r)
    for (uint32_t x = 0; x < width; ++x)
      if (indices[static_cast<size_t>(height - 1 - r) * width + x] != 0) rows = r + 1;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* line = &indices[static_cast<size_t>(height - 1 - r) * width];
    // Trailing background is cut off here; the end-of-line code skips it.
    uint32_t end = width;
    while (end > 0 && line[end - 1] == 0) --end;
    // Stretches from a pixel on: of background, and of two indices taking turns.
    auto background = [&](uint32_t at) {
      uint32_t n = 0;
      while (at + n < end && n < 255 && line[at + n] == 0) ++n;
      return n;
    };
    // The second pixel always matches itself, so the result is at least 2 when two pixels remain.
    // Indices 5,7,5,7,5 give 5, written as count 5 and byte 0x57; a single repeated index is the
    // case where both are equal.
    auto alternating = [&](uint32_t at) {
      uint32_t n = 1;
      while (at + n < end && n < 255 && line[at + n] == line[at + n % 2]) ++n;
      return n;
    };
    uint32_t x = 0;
    while (x < end) {
      if (const uint32_t n = background(x); n >= 4) {
        // Delta code: move n pixels right and no rows up.
        code(0, 2);
        code(n, 0);
        x += n;
        continue;
      }
      // One or two last pixels must become a run, because a literal count of 1 or 2 would be read
      // as the end of the picture or a delta.
      if (const uint32_t n = alternating(x); n >= 4 || end - x < 3) {
        code(n, static_cast<uint32_t>(line[x]) << 4 | (n > 1 ? line[x + 1] : 0));
        x += n;
        continue;
      }
      // Literal pixels up to where a stretch worth a code begins.
      uint32_t n = 0;
      while (x + n < end && n < 255 && !(n >= 3 && (background(x + n) >= 4 || alternating(x + n) >= 4))) ++n;
      // n is at least 3 here. For a row 0,0,0,0,0,3,3,3 the delta skips 5, then this writes count
      // 3 and the bytes 0x33 0x30.
      code(0, n);
      std::string literal;
      for (uint32_t i = 0; i < n; i += 2)
        literal += static_cast<char>(line[x + i] << 4 | (i + 1 < n ? line[x + i + 1] : 0));
      // Literal data must fill whole 16-bit words; five pixels take 3 bytes and one of padding.
      if (literal.size() % 2) literal += '\0';
      stream += literal;
      x += n;
    }
    code(0, 0);
  }
  code(0, 1);
  return BmpHeaders(width, static_cast<int32_t>(height), 4, 2, palette, stream.size()) + stream;
}

std::string EncodeDds(uint32_t width, uint32_t height, const DdsPixelFormat& format, const std::string& surface) {
  std::string out = "DDS ";
  // The header size leaves out the four-byte tag, so the surface starts at byte 128.
  Put32(out, 124);
  Put32(out, 0x1007 | (format.flags & 0x4 ? 0x80000 : 0x8));  // caps, height, width, pixel format, pitch or size
  Put32(out, height);
  Put32(out, width);
  // Compressed data gives its total size, packed pixels the bytes per row: 64 pixels of 16 bits
  // give 128.
  Put32(out, static_cast<uint32_t>(format.flags & 0x4 ? surface.size() : width * format.bits / 8));
  Put32(out, 0);
  Put32(out, 1);
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  Put32(out, 32);
  Put32(out, format.flags);
  Put32(out, format.fourCc);
  Put32(out, format.bits);
  Put32(out, format.red);
  Put32(out, format.green);
  Put32(out, format.blue);
  Put32(out, format.alpha);
  Put32(out, 0x1000);  // a texture
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  return out + surface;
}
