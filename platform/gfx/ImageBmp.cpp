// Windows bitmaps: core (12-byte) and 40- to 124-byte info headers; 1, 4 and 8 bits with a
// palette, uncompressed or RLE4/RLE8; 16, 24 and 32 bits, with bit fields or without (16 bits
// then is 5-5-5 and the top byte of 32 bits is unused). Rows run bottom up unless the height is
// negative.
#include <algorithm>

#include "platform/gfx/ImageReaders.h"

namespace plat::gfx {

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;
constexpr size_t FILE_HEADER = 14;

struct BmpHeader {
  uint32_t width = 0, height = 0;
  bool topDown = false;
  uint32_t bits = 0, compression = BI_RGB;
  ChannelMask red, green, blue, alpha;
  std::vector<uint32_t> palette;  // 0xFFRRGGBB
  size_t pixelOffset = 0;
};

// Reads masks of 4 bytes each in the order red, green, blue, alpha. The three colours must be
// usable; the alpha mask may be empty, and the image then counts as opaque.
bool ReadMasks(const ByteReader& file, size_t offset, bool withAlpha, BmpHeader& h) {
  if (!file.Has(offset, withAlpha ? 16 : 12)) return false;
  h.red = ChannelMask(file.U32(offset));
  h.green = ChannelMask(file.U32(offset + 4));
  h.blue = ChannelMask(file.U32(offset + 8));
  if (withAlpha) h.alpha = ChannelMask(file.U32(offset + 12));
  return h.red.Usable() && h.green.Usable() && h.blue.Usable();
}

// Fills h and checks that the combination of header size, depth, compression and direction is one
// the two decoders handle. They rely on this and do not test it again.
bool ReadHeader(const ByteReader& file, BmpHeader& h) {
  if (!file.Has(0, FILE_HEADER + 4)) return false;
  h.pixelOffset = file.U32(10);
  const uint32_t infoSize = file.U32(FILE_HEADER);
  // From here on the fields within the header's stated size can be read without further checks.
  if (!file.Has(FILE_HEADER, infoSize)) return false;
  const size_t info = FILE_HEADER;
  size_t paletteAt = info + infoSize;
  uint32_t entryBytes = 4, colours = 0;
  int32_t height = 0;
  // The core header has 16-bit sizes and 3-byte palette entries. It stores no colour count, so
  // colours stays 0 and the full palette is read below.
  if (infoSize == 12) {
    h.width = file.U16(info + 4);
    height = static_cast<int16_t>(file.U16(info + 6));
    if (file.U16(info + 8) != 1) return false;
    h.bits = file.U16(info + 10);
    entryBytes = 3;
  } else if (infoSize >= 40 && infoSize <= 124) {
    const int32_t width = static_cast<int32_t>(file.U32(info + 4));
    if (width <= 0) return false;
    h.width = static_cast<uint32_t>(width);
    height = static_cast<int32_t>(file.U32(info + 8));
    if (file.U16(info + 12) != 1) return false;
    h.bits = file.U16(info + 14);
    h.compression = file.U32(info + 16);
    colours = file.U32(info + 32);
    if (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) {
      // The masks are part of the longer headers, and follow the 40-byte one.
      const bool alphaMask = h.compression == BI_ALPHABITFIELDS || infoSize >= 56;
      // After a 40-byte header the masks start at 14 + 40 = 54, and three of them move the palette
      // position to 66.
      const size_t masksAt = infoSize >= 52 ? info + 40 : paletteAt;
      if (!ReadMasks(file, masksAt, alphaMask, h)) return false;
      if (infoSize < 52) paletteAt += alphaMask ? 16 : 12;
    }
  } else {
    return false;
  }
  // INT32_MIN has no positive counterpart, so negating it below would overflow.
  if (height == 0 || height == INT32_MIN) return false;
  h.topDown = height < 0;
  h.height = static_cast<uint32_t>(height < 0 ? -height : height);
  if (!SizeAccepted(h.width, h.height)) return false;

  switch (h.compression) {
    case BI_RGB:
      if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) return false;
      break;
    case BI_RLE8:
    case BI_RLE4:
      // DecodeRle writes its rows bottom up only, so a top-down picture is refused here.
      if (h.bits != (h.compression == BI_RLE8 ? 8u : 4u) || h.topDown) return false;
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      if (h.bits != 16 && h.bits != 32) return false;
      break;
    default:
      return false;
  }
  // With these masks DecodeRows treats plain 16-bit pixels like ones with bit fields.
  if (h.compression == BI_RGB && h.bits == 16) {
    h.red = ChannelMask(0x7C00);
    h.green = ChannelMask(0x03E0);
    h.blue = ChannelMask(0x001F);
  }
  if (h.bits <= 8) {
    const uint32_t most = 1u << h.bits;
    // A count of 0 means the full table, and a larger one is cut to it: 16 entries for 4 bits.
    if (colours == 0 || colours > most) colours = most;
    if (!file.Has(paletteAt, size_t{colours} * entryBytes)) return false;
    h.palette.resize(colours);
    for (uint32_t i = 0; i < colours; ++i) {
      const uint8_t* e = file.At(paletteAt + size_t{i} * entryBytes);
      // Entries are stored blue, green, red; a fourth byte is ignored.
      h.palette[i] = 0xFF000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
    }
  }
  return true;
}

// Palette entry i; an index beyond the palette reads black.
uint32_t Entry(const BmpHeader& h, uint32_t i) { return i < h.palette.size() ? h.palette[i] : 0xFF000000u; }

bool DecodeRows(const ByteReader& file, const BmpHeader& h, DecodedImage& out) {
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16 bytes,
  // of which 15 hold pixels.
  const size_t rowBytes = (static_cast<size_t>(h.width) * h.bits + 31) / 32 * 4;
  // Checks the whole pixel area once, so the loops below read without bounds tests.
  if (!file.Has(h.pixelOffset, rowBytes * h.height)) return false;
  out.argb.resize(static_cast<size_t>(h.width) * h.height);
  for (uint32_t row = 0; row < h.height; ++row) {
    const uint8_t* p = file.At(h.pixelOffset + rowBytes * row);
    // In a bottom-up file of height 10, stored row 0 becomes picture row 9.
    const uint32_t y = h.topDown ? row : h.height - 1 - row;
    uint32_t* o = out.argb.data() + static_cast<size_t>(y) * h.width;
    for (uint32_t x = 0; x < h.width; ++x) {
      switch (h.bits) {
        // The leftmost pixel sits in the highest bits: bit 7 of the byte here, the high nibble for
        // 4 bits.
        case 1: o[x] = Entry(h, (p[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: o[x] = Entry(h, (p[x / 2] >> (x % 2 ? 0 : 4)) & 15); break;
        case 8: o[x] = Entry(h, p[x]); break;
        case 24: o[x] = 0xFF000000u | uint32_t{p[3 * x + 2]} << 16 | uint32_t{p[3 * x + 1]} << 8 | p[3 * x]; break;
        default: {
          const uint32_t v = h.bits == 16 ? p[2 * x] | uint32_t{p[2 * x + 1]} << 8
                                          : p[4 * x] | uint32_t{p[4 * x + 1]} << 8 | uint32_t{p[4 * x + 2]} << 16 |
                                                uint32_t{p[4 * x + 3]} << 24;
          // Without bit fields the top byte carries no alpha and is replaced by 255.
          if (h.bits == 32 && h.compression == BI_RGB) {
            o[x] = 0xFF000000u | (v & 0xFFFFFF);
          } else {
            const uint32_t a = h.alpha.Usable() ? h.alpha.Read(v) : 0xFF;
            o[x] = a << 24 | h.red.Read(v) << 16 | h.green.Read(v) << 8 | h.blue.Read(v);
          }
        }
      }
    }
  }
  return true;
}

// Run-length data: pixels that no run reaches keep palette entry 0. A run past the end of a row is
// cut there; data that ends without the end-of-bitmap code ends the picture.
bool DecodeRle(const ByteReader& file, const BmpHeader& h, DecodedImage& out) {
  const bool four = h.compression == BI_RLE4;
  size_t at = h.pixelOffset;
  // A start beyond the file is an error; a start exactly at its end gives a picture filled with
  // entry 0.
  if (at > file.Size()) return false;
  out.argb.assign(static_cast<size_t>(h.width) * h.height, Entry(h, 0));
  uint32_t x = 0, row = 0;
  // Writes one pixel and steps right. x advances even outside the picture, so a run that is too
  // long is dropped at the edge and does not wrap into the next row. Rows count from the bottom.
  auto put = [&](uint32_t index) {
    if (x < h.width && row < h.height) out.argb[static_cast<size_t>(h.height - 1 - row) * h.width + x] = Entry(h, index);
    ++x;
  };
  while (row < h.height && file.Has(at, 2)) {
    const uint32_t count = file.U8(at), value = file.U8(at + 1);
    at += 2;
    if (count > 0) {
      // An encoded run. RLE4 alternates the two nibbles, high first: count 5 with value 0x3A gives
      // 3, A, 3, A, 3.
      for (uint32_t i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (!file.Has(at, 2)) return false;
      // Moves right and up by the next two bytes; the pixels passed over keep the fill colour.
      x += file.U8(at);
      row += file.U8(at + 1);
      at += 2;
    } else {
      // Literal indices, one per byte or two per byte for RLE4, where 5 indices take (5 + 1) / 2 =
      // 3 bytes.
      const size_t bytes = four ? (value + 1) / 2 : value;
      if (!file.Has(at, bytes)) return false;
      for (uint32_t i = 0; i < value; ++i) {
        const uint32_t b = file.U8(at + (four ? i / 2 : i));
        put(four ? (i % 2 ? b & 15 : b >> 4) : b);
      }
      // Literal runs are padded to an even length: 3 bytes advance by 4, and 4 bytes also by 4.
      at += (bytes + 1) & ~size_t{1};
    }
  }
  return true;
}

}  // namespace

// ReadHeader has to succeed first, since its compression value chooses the decoder. Alpha is
// reported only when the header supplied a usable alpha mask.
bool DecodeBmp(const ByteReader& file, DecodedImage& out) {
  BmpHeader h;
  if (!ReadHeader(file, h)) return false;
  out.width = h.width;
  out.height = h.height;
  out.hasAlpha = h.alpha.Usable();
  out.fileFormat = 0;
  return h.compression == BI_RLE8 || h.compression == BI_RLE4 ? DecodeRle(file, h, out) : DecodeRows(file, h, out);
}

}  // namespace plat::gfx
