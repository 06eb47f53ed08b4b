// loadingpic DIR: writes the sample loading picture DIR/loading.png and its rect file DIR/loading.rct.
// The picture is 256 x 128: a ring on the left (sprite 1, the emblem's base) and a checkered
// four-bladed star on the right (sprite 2, the spinning part); sprite 0 is the whole picture.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/PngWriter.h"
#include "tools/lib/RectWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: loadingpic DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  constexpr uint32_t W = 256, H = 128;
  std::vector<uint32_t> pixels(W * H, 0);
  for (uint32_t y = 0; y < H; ++y) {
    for (uint32_t x = 0; x < W; ++x) {
      uint32_t& p = pixels[y * W + x];
      if (x < 128) {
        const float dx = static_cast<float>(x) - 63.5f, dy = static_cast<float>(y) - 63.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r >= 40.0f && r < 60.0f) p = 0xFF2080E0u;            // blue ring
        else if (r >= 36.0f && r < 40.0f) p = 0xFFF0F0F0u;       // white rim
      } else {
        const float dx = static_cast<float>(x) - 191.5f, dy = static_cast<float>(y) - 63.5f;
        const float ax = std::fabs(dx), ay = std::fabs(dy);
        const bool blade = (ax < 10.0f && ay < 56.0f) || (ay < 10.0f && ax < 56.0f);
        if (blade) p = (((x / 8) + (y / 8)) & 1) ? 0xFFF0C020u : 0xFFE04010u;  // orange and gold checks
      }
    }
  }
  const std::vector<plat::RECT> rects = {{0, 0, 256, 128}, {0, 0, 128, 128}, {128, 0, 256, 128}};
  if (!WritePng(dir + "/loading.png", W, H, pixels, true) || !WriteRectList(dir + "/loading.rct", rects)) {
    std::fprintf(stderr, "loadingpic: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
