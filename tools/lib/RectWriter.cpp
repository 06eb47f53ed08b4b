/*
 * Converts rectangles to file bytes and reads a single rectangle from text. The writer encodes the
 * list in memory and then stores it in one call.
 */
#include "tools/lib/RectWriter.h"

#include <cstdint>
#include <cstdlib>

#include "platform/fs/Fs.h"

std::string EncodeRectList(const std::vector<plat::RECT>& rects) {
  std::string out;
  out.reserve(rects.size() * 16);
  for (const plat::RECT& r : rects) {
    for (int32_t v : {r.left, r.top, r.right, r.bottom}) {
      // Shifting the unsigned form keeps negative edges exact: -8 becomes F8 FF FF FF.
      const auto u = static_cast<uint32_t>(v);
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
  }
  return out;
}

bool WriteRectList(const std::string& path, const std::vector<plat::RECT>& rects) {
  return plat::WriteFileAtomic(path, EncodeRectList(rects));
}

bool ParseRectText(const std::string& text, plat::RECT& out) {
  int32_t v[4];
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    // end equal to p means no digits were read, as in "1,,3,4".
    if (end == p || n < INT32_MIN || n > INT32_MAX) return false;
    v[i] = static_cast<int32_t>(n);
    if (i < 3) {
      if (*end != ',') return false;
      p = end + 1;
    } else if (*end != '\0') {
      return false;
    }
  }
  // Assigned only after all four numbers passed, so a failure leaves out unchanged.
  out = plat::RECT{v[0], v[1], v[2], v[3]};
  return true;
}
