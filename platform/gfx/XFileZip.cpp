#include "platform/gfx/XFileZip.h"

#include <cstdint>
#define ZLIB_CONST
#include <zlib.h>

namespace plat::gfx {

namespace {

constexpr size_t HEADER_SIZE = 16;
constexpr size_t BLOCK_LIMIT = 32768;  // uncompressed bytes of one block, and the dictionary's size
constexpr uint32_t FILE_LIMIT = 1u << 23;  // inflated: far above any mesh the game draws

uint32_t Le(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

class Inflater {
 public:
  Inflater() { ok_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // One block: exactly `size` bytes out of `in`, with the last 32 KB of `dictionary` before them.
  bool Block(const char* in, size_t inSize, const char* dictionary, size_t dictionarySize, char* out, size_t size) {
    if (!ok_ || inflateReset(&z_) != Z_OK) return false;
    if (dictionarySize > BLOCK_LIMIT) {
      dictionary += dictionarySize - BLOCK_LIMIT;
      dictionarySize = BLOCK_LIMIT;
    }
    if (dictionarySize > 0 &&
        inflateSetDictionary(&z_, reinterpret_cast<const Bytef*>(dictionary), static_cast<uInt>(dictionarySize)) != Z_OK)
      return false;
    z_.next_in = reinterpret_cast<const Bytef*>(in);
    z_.avail_in = static_cast<uInt>(inSize);
    z_.next_out = reinterpret_cast<Bytef*>(out);
    z_.avail_out = static_cast<uInt>(size);
    // More output than room is Z_BUF_ERROR; less ends the stream with room left.
    return inflate(&z_, Z_FINISH) == Z_STREAM_END && z_.avail_out == 0;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

}  // namespace

bool InflateXFile(const std::string& file, std::string& out) {
  out.clear();
  if (file.size() < HEADER_SIZE + 4) return false;
  const uint32_t total = Le(file, HEADER_SIZE, 4);
  if (total < HEADER_SIZE || total > FILE_LIMIT) return false;
  out.assign(file, 0, HEADER_SIZE);
  Inflater inflater;
  size_t p = HEADER_SIZE + 4;
  while (out.size() < total) {
    if (file.size() - p < 6) return false;
    const size_t size = Le(file, p, 2), packed = Le(file, p + 2, 2);
    if (size == 0 || size > BLOCK_LIMIT || size > total - out.size()) return false;
    if (packed < 2 || packed > file.size() - p - 4 || file[p + 4] != 'C' || file[p + 5] != 'K') return false;
    const size_t at = out.size();
    out.resize(at + size);
    if (!inflater.Block(file.data() + p + 6, packed - 2, out.data() + HEADER_SIZE, at - HEADER_SIZE, out.data() + at, size))
      return false;
    p += 4 + packed;
  }
  return true;
}

}  // namespace plat::gfx
