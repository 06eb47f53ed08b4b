// DirectDraw surfaces: the first surface of the top level (the first face of a cube map, the
// first slice of a volume), in a packed RGB format given by bit masks or by its format number, or
// DXT1 to DXT5 blocks. DXT2 and DXT4 hold colours multiplied by alpha; they are divided out.
#include <squish.h>

#include "platform/gfx/ImageReaders.h"

namespace plat::gfx {

namespace {

// Pixel data starts right after this, so both decoders read from offset 128.
constexpr size_t HEADER = 128;  // "DDS " and the 124-byte header
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40;

// The first character goes to the lowest byte, matching a little-endian U32 read of the same four
// characters: "DXT1" gives 0x31545844. The array has five elements because a literal's closing
// zero counts.
constexpr uint32_t FourCc(const char (&s)[5]) {
  return uint32_t{static_cast<uint8_t>(s[0])} | uint32_t{static_cast<uint8_t>(s[1])} << 8 |
         uint32_t{static_cast<uint8_t>(s[2])} << 16 | uint32_t{static_cast<uint8_t>(s[3])} << 24;
}

struct PackedFormat {
  uint32_t number, bits, red, green, blue, alpha;
};

// The packed formats a format number names in place of bit masks.
constexpr PackedFormat NUMBERED[] = {
    {20, 24, 0xFF0000, 0xFF00, 0xFF, 0},          {21, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {22, 32, 0xFF0000, 0xFF00, 0xFF, 0},          {23, 16, 0xF800, 0x07E0, 0x001F, 0},
    {24, 16, 0x7C00, 0x03E0, 0x001F, 0},          {25, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {26, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
};

// Reads count pixels stored without row padding. Alpha is left out of the mask check because a
// format without alpha is valid: its pixels get 0xFF and hasAlpha is false.
bool DecodePacked(const ByteReader& file, const PackedFormat& f, DecodedImage& out) {
  const ChannelMask red(f.red), green(f.green), blue(f.blue), alpha(f.alpha);
  if ((f.bits != 16 && f.bits != 24 && f.bits != 32) || !red.Usable() || !green.Usable() || !blue.Usable())
    return false;
  const size_t bytes = f.bits / 8;
  const size_t count = static_cast<size_t>(out.width) * out.height;
  // Checked before the resize, so a short file is refused before memory is taken for its pixels.
  if (!file.Has(HEADER, count * bytes)) return false;
  out.argb.resize(count);
  const uint8_t* p = file.At(HEADER);
  for (size_t i = 0; i < count; ++i, p += bytes) {
    uint32_t v = 0;
    // The lowest byte comes first whatever the pixel size: bytes 10 20 30 (hex) of a 24-bit pixel
    // give 0x302010, to which the masks apply.
    for (size_t b = 0; b < bytes; ++b) v |= uint32_t{p[b]} << (8 * b);
    const uint32_t a = alpha.Usable() ? alpha.Read(v) : 0xFF;
    out.argb[i] = a << 24 | red.Read(v) << 16 | green.Read(v) << 8 | blue.Read(v);
  }
  out.hasAlpha = alpha.Usable();
  return true;
}

bool DecodeBlocks(const ByteReader& file, uint32_t fourCc, DecodedImage& out) {
  int flags = 0;
  bool premultiplied = false;
  if (fourCc == FourCc("DXT1")) {
    flags = squish::kDxt1;
  } else if (fourCc == FourCc("DXT2") || fourCc == FourCc("DXT3")) {
    flags = squish::kDxt3;
    premultiplied = fourCc == FourCc("DXT2");
  } else if (fourCc == FourCc("DXT4") || fourCc == FourCc("DXT5")) {
    flags = squish::kDxt5;
    premultiplied = fourCc == FourCc("DXT4");
  } else {
    return false;
  }
  const size_t blockBytes = flags == squish::kDxt1 ? 8 : 16;
  // Sides round up to whole 4 x 4 blocks, as edge blocks are stored in full: a 5 x 3 image takes 2
  // x 1 blocks.
  const size_t blocks = static_cast<size_t>((out.width + 3) / 4) * ((out.height + 3) / 4);
  if (!file.Has(HEADER, blocks * blockBytes)) return false;
  out.argb.resize(static_cast<size_t>(out.width) * out.height);
  std::vector<uint8_t> rgba(static_cast<size_t>(out.width) * out.height * 4);
  squish::DecompressImage(rgba.data(), static_cast<int>(out.width), static_cast<int>(out.height), file.At(HEADER),
                          flags);
  for (size_t i = 0; i < out.argb.size(); ++i) {
    const uint8_t* c = &rgba[4 * i];
    uint32_t r = c[0], g = c[1], b = c[2];
    const uint32_t a = c[3];
    // Zero alpha is passed over because it would divide by zero; such a pixel keeps its stored
    // colour.
    if (premultiplied && a > 0) {
      // Rounds to nearest and caps at 255 when the colour reaches or exceeds alpha. With a = 128,
      // v = 64 gives (16320 + 64) / 128 = 128.
      auto divide = [a](uint32_t v) { return v >= a ? 255u : (v * 255 + a / 2) / a; };
      r = divide(r);
      g = divide(g);
      b = divide(b);
    }
    out.argb[i] = a << 24 | r << 16 | g << 8 | b;
  }
  out.hasAlpha = true;
  return true;
}

}  // namespace

bool DecodeDds(const ByteReader& file, DecodedImage& out) {
  if (!file.Has(0, HEADER) || file.U32(4) != 124 || file.U32(76) != 32) return false;
  out.height = file.U32(12);
  out.width = file.U32(16);
  // Must come before the decoders, whose size products rely on these limits.
  if (!SizeAccepted(out.width, out.height)) return false;
  out.fileFormat = 4;
  const uint32_t flags = file.U32(80), fourCc = file.U32(84);
  if (flags & DDPF_FOURCC) {
    // The same field holds either a format number or four characters, so the numbers are tried
    // first and the rest goes to the block decoder.
    for (const PackedFormat& f : NUMBERED)
      if (f.number == fourCc) return DecodePacked(file, f, out);
    return DecodeBlocks(file, fourCc, out);
  }
  if (!(flags & DDPF_RGB)) return false;
  // Without the alpha flag the mask field is ignored and 0 is passed, which makes the image
  // opaque.
  const PackedFormat f{0, file.U32(88), file.U32(92), file.U32(96), file.U32(100),
                       flags & DDPF_ALPHAPIXELS ? file.U32(104) : 0};
  return DecodePacked(file, f, out);
}

}  // namespace plat::gfx
