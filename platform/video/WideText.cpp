/*
 * Converts text between CP932 bytes and UTF-16 units through iconv. Both directions go through
 * Convert, which treats UTF-16 as little-endian byte pairs, so the callers split or join the units
 * themselves.
 */
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/video/MovieGraph.h"
#include "platform/video/WideText.h"

namespace plat {
namespace {

// Converts all of the bytes or nothing.
bool Convert(const char* to, const char* from, const char* in, size_t inBytes, std::vector<char>& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Roomy for either direction: 3 ASCII bytes get 20 bytes, UTF-16 uses 6, and the resize below
  // cuts off the 14 left over.
  out.assign(inBytes * 4 + 8, 0);
  char* src = const_cast<char*>(in);
  size_t srcLeft = inBytes;
  char* dst = out.data();
  size_t dstLeft = out.size();
  const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || srcLeft != 0) return false;
  out.resize(out.size() - dstLeft);
  return true;
}

}  // namespace

int MultiByteToWideChar(std::string_view ansi, char16_t* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  std::vector<char> bytes;
  if (!Convert("UTF-16LE", "CP932", ansi.data(), ansi.size(), bytes)) return 0;
  const size_t units = bytes.size() / 2;
  // capacity counts units including the terminator, so 5 units need 6. The result leaves the
  // terminator out; 0 therefore means failure or empty text.
  if (units + 1 > static_cast<size_t>(capacity)) return 0;
  for (size_t i = 0; i < units; ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  out[units] = 0;
  return static_cast<int>(units);
}

namespace video {

bool WideToAnsi(const char16_t* wide, std::string& out) {
  std::vector<char> units;
  for (const char16_t* p = wide; *p; ++p) {
    // Low byte first: 0x3042 becomes 0x42, 0x30.
    units.push_back(static_cast<char>(*p & 0xFF));
    units.push_back(static_cast<char>(*p >> 8));
  }
  std::vector<char> bytes;
  // On failure out keeps its old content.
  if (!Convert("CP932", "UTF-16LE", units.data(), units.size(), bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace video
}  // namespace plat
