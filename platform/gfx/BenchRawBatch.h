#pragma once
// A reference for benchmarks: textured quads drawn as one plain OpenGL batch into the window of
// the current context, bypassing the device. Never used by the game.
#include <cstdint>
#include <vector>

namespace plat {

// One screen-aligned quad in pixels, its texture corners and its 0xAARRGGBB colour.
struct RawQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  uint32_t color;
};

class BenchRawBatch {
 public:
  // Uploads a 0xAARRGGBB atlas (rows top first) as the batch's texture.
  BenchRawBatch(const uint32_t* pixels, int width, int height);
  ~BenchRawBatch();
  BenchRawBatch(const BenchRawBatch&) = delete;
  BenchRawBatch& operator=(const BenchRawBatch&) = delete;

  // Clears the window, draws every quad alpha-blended in one call and swaps; the device's GL state
  // is saved before and restored after.
  void DrawFrame(const std::vector<RawQuad>& quads);
  // Waits until the GPU has finished.
  static void Finish();

 private:
  uint32_t texture_ = 0;
  std::vector<float> positions_;
  std::vector<float> texCoords_;
  std::vector<uint8_t> colors_;
};

}  // namespace plat
