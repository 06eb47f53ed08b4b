// Truevision targa pictures, through stb_image: colour-mapped, true-colour and grey, raw or
// run-length encoded, from the bottom or the top row. The header is checked here first: the size
// limits, and data long enough for the picture; a run-length stream that runs out is a bad file.
#include <algorithm>
#include <cstring>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/gfx/ImageReaders.h"

namespace plat::gfx {

namespace {

constexpr size_t HEADER = 18;

// The file as stb reads it; notes a read past its end.
struct Source {
  const ByteReader& file;
  size_t at = 0;
  bool overrun = false;
};

int Read(void* user, char* data, int size) {
  auto& s = *static_cast<Source*>(user);
  if (size <= 0) return 0;
  if (s.at >= s.file.Size()) {
    s.overrun = true;
    return 0;
  }
  const size_t n = std::min(static_cast<size_t>(size), s.file.Size() - s.at);
  std::memcpy(data, s.file.At(s.at), n);
  s.at += n;
  return static_cast<int>(n);
}

void Skip(void* user, int count) {
  auto& s = *static_cast<Source*>(user);
  if (count < 0) count = 0;
  if (static_cast<size_t>(count) > s.file.Size() - s.at) {
    s.overrun = true;
    s.at = s.file.Size();
  } else {
    s.at += static_cast<size_t>(count);
  }
}

int AtEnd(void* user) {
  auto& s = *static_cast<Source*>(user);
  return s.at >= s.file.Size();
}

// Bytes of one pixel or colour-map entry of the given bit depth.
size_t DepthBytes(uint32_t bits) { return (bits + 7) / 8; }

}  // namespace

bool DecodeTga(const ByteReader& file, DecodedImage& out) {
  if (!file.Has(0, HEADER)) return false;
  const uint32_t idLength = file.U8(0), mapType = file.U8(1), type = file.U8(2);
  const uint32_t mapLength = file.U16(5), mapBits = file.U8(7);
  const uint32_t width = file.U16(12), height = file.U16(14), bits = file.U8(16);
  if (!SizeAccepted(width, height)) return false;
  size_t needed = HEADER + idLength + (mapType == 1 ? mapLength * DepthBytes(mapBits) : 0);
  // Raw pixels are all there; a run-length packet holds at most 128 pixels.
  const size_t count = static_cast<size_t>(width) * height;
  needed += type < 8 ? count * DepthBytes(bits) : (count + 127) / 128 * (1 + DepthBytes(bits));
  if (!file.Has(0, needed)) return false;

  Source source{file};
  const stbi_io_callbacks callbacks{Read, Skip, AtEnd};
  int w = 0, h = 0, components = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_callbacks(&callbacks, &source, &w, &h, &components, 4), stbi_image_free);
  if (!pixels || source.overrun || static_cast<uint32_t>(w) != width || static_cast<uint32_t>(h) != height)
    return false;
  out.width = width;
  out.height = height;
  out.argb.resize(static_cast<size_t>(width) * height);
  const stbi_uc* p = pixels.get();
  for (uint32_t& o : out.argb) {
    o = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    p += 4;
  }
  out.hasAlpha = components == 2 || components == 4;
  out.fileFormat = 2;
  return true;
}

}  // namespace plat::gfx
