/*
 * Encodes pixels as a PNG without compressing them. EncodePng lays out the raw rows, wraps them in
 * a zlib stream of stored blocks with its checksum, and passes the result to Chunk, which adds
 * length, type and CRC. WritePng saves the same bytes to a file.
 */
#include "tools/lib/PngWriter.h"

#include <array>

#include "platform/fs/Fs.h"

namespace {

uint32_t Crc32(const std::string& data, size_t from) {
  // Built on the first call and shared by later ones.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < data.size(); ++i) c = table[(c ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Big-endian, as PNG fields and the zlib checksum require.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Chunk(std::string& out, const char* type, const std::string& body) {
  PutU32(out, static_cast<uint32_t>(body.size()));
  // The CRC covers the type and the body but not the length, so the start is noted after the
  // length.
  const size_t start = out.size();
  out.append(type, 4);
  out += body;
  PutU32(out, Crc32(out, start));
}

}  // namespace

std::string EncodePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha) {
  std::string raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * width + x];
      raw.push_back(static_cast<char>((p >> 16) & 0xFF));
      raw.push_back(static_cast<char>((p >> 8) & 0xFF));
      raw.push_back(static_cast<char>(p & 0xFF));
      if (alpha) raw.push_back(static_cast<char>(p >> 24));
    }
  }
  // zlib stream of stored blocks.
  std::string z = {0x78, 0x01};
  size_t pos = 0;
  // A stored block holds at most 65535 bytes: 100000 raw bytes become blocks of 65535 and 34465,
  // with only the second marked last. The loop runs at least once, so an empty picture still gets
  // its final block.
  do {
    const size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
    const bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    // The block length is repeated with its bits inverted.
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 over the uncompressed bytes, not over the block headers.
  uint32_t a = 1, b = 0;
  for (char c : raw) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, b << 16 | a);

  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutU32(header, width);
  PutU32(header, height);
  // Bit depth 8, then colour type 6 for RGBA or 2 for RGB.
  header += {8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0};
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", "");
  return out;
}

bool WritePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha) {
  return plat::WriteFileAtomic(path, EncodePng(width, height, argb, alpha));
}
