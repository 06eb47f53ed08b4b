#pragma once
// A reference for benchmarks: textured quads drawn as one plain OpenGL batch in a window and
// context of its own, bypassing the device. Never used by the game.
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
  // Opens a 640 x 480 window with its own context and uploads a 0xAARRGGBB atlas (rows top first).
  BenchRawBatch(const uint32_t* pixels, int width, int height);
  ~BenchRawBatch();
  BenchRawBatch(const BenchRawBatch&) = delete;
  BenchRawBatch& operator=(const BenchRawBatch&) = delete;

  bool Ready() const { return context_ != nullptr; }
  // Clears, draws every quad alpha-blended in one call and swaps. The caller's context stays current.
  void DrawFrame(const std::vector<RawQuad>& quads);
  // Waits until the batch's GPU work has finished.
  void Finish();
  // Draws the last frame again without showing it and reads one of its pixels (0xAARRGGBB).
  uint32_t ReadPixel(int x, int y);

 private:
  void DrawBatch();
  // Makes the batch's context current for the object's lifetime and restores the caller's after.
  class Scope;

  void* window_ = nullptr;
  void* context_ = nullptr;
  uint32_t texture_ = 0;
  std::vector<float> positions_;
  std::vector<float> texCoords_;
  std::vector<uint8_t> colors_;
};

}  // namespace plat
