// Frame time of N sprites through the draw cache and the frame render, against the same frame's
// OpenGL draw calls replayed straight from their vertices: the same quads in the same sequence of
// blend states, into the same back buffer, cleared and presented the same way. The two run
// interleaved (A B A B ...), timed with a sub-millisecond clock; each row gives the medians, their
// spread (lowest to highest round) and their ratio, after a check that both drew the same pixels.
//   bench_draw_sprites [--smoke]     --smoke: one small count, few rounds
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "platform/clock/Clock.h"
#include "platform/gfx/GlTesting.h"
#include "platform/window/Window.h"
#include "stage/chars/Angles.h"

namespace {

constexpr int ATLAS_SIZE = 256;
constexpr int CELL = 32;
constexpr int ATLAS_SLOT = 3;
// Sprites of one blend mode come in runs, as bullets of one kind do; the runs cycle through all
// eleven modes.
constexpr int BLEND_RUN = 64;

plat::LRESULT WindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// Round discs in the 32 x 32 cells of an atlas whose colour varies over it.
void InstallAtlas(CGraphic& graphic) {
  graphic.CreateTextureObject(ATLAS_SLOT);
  CTextureBase* object = graphic.TextureAt(ATLAS_SLOT);
  graphic.device->CreateTexture(ATLAS_SIZE, ATLAS_SIZE, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED,
                                &object->texture);
  plat::D3DLOCKED_RECT locked{};
  object->texture->LockRect(0, &locked, nullptr, 0);
  for (int y = 0; y < ATLAS_SIZE; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    for (int x = 0; x < ATLAS_SIZE; ++x) {
      const int cx = x % CELL - CELL / 2, cy = y % CELL - CELL / 2;
      const uint32_t alpha = cx * cx + cy * cy < (CELL / 2) * (CELL / 2) ? 0xFF : 0x00;
      row[x] = alpha << 24 | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | 0x80;
    }
  }
  object->texture->UnlockRect(0);
  object->imageInfo.Width = ATLAS_SIZE;
  object->imageInfo.Height = ATLAS_SIZE;
  object->rects.clear();
  for (int y = 0; y < ATLAS_SIZE; y += CELL)
    for (int x = 0; x < ATLAS_SIZE; x += CELL) object->rects.push_back(plat::RECT{x, y, x + CELL, y + CELL});
}

std::vector<SpriteItem> MakeSprites(int count) {
  SeedRandom(1);
  std::vector<SpriteItem> sprites(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    SpriteItem& s = sprites[static_cast<size_t>(i)];
    s.layer = static_cast<uint8_t>(1 + i * 6 / count);
    s.x = static_cast<float>(16 + Random() % 608);
    s.y = static_cast<float>(16 + Random() % 448);
    s.textureSlot = ATLAS_SLOT;
    s.scaleX = s.scaleY = s.scaleZ = 1.0f;
    s.rectIndex = static_cast<uint16_t>(Random() % 64);
    s.blendMode = (i / BLEND_RUN) % 11;
    s.alpha = 200;
    s.color = 0xFFFFFF;
  }
  return sprites;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Figures {
  double median, low, high;
};

Figures Summarise(const std::vector<double>& rounds) {
  return {Median(rounds), *std::min_element(rounds.begin(), rounds.end()),
          *std::max_element(rounds.begin(), rounds.end())};
}

class Bench {
 public:
  explicit Bench(CGraphic& graphic) : graphic_(graphic) {}

  // Reading a pixel back waits for everything drawn before it.
  void Finish() {
    uint32_t pixel = 0;
    graphic_.device->ReadPixels(graphic_.backBuffer, plat::RECT{0, 0, 1, 1}, &pixel);
  }

  std::vector<uint32_t> BackBuffer() {
    std::vector<uint32_t> pixels(640 * 480);
    graphic_.device->ReadPixels(graphic_.backBuffer, plat::RECT{0, 0, 640, 480}, pixels.data());
    return pixels;
  }

  void CachedFrame(const std::vector<SpriteItem>& sprites) {
    graphic_.drawCache->Clear();
    for (const SpriteItem& s : sprites) graphic_.drawCache->AddSprite(s, DRAW_SPRITE);
    graphic_.Render();
  }

  void RawFrame(const plat::gfx::CapturedFrame& frame) {
    graphic_.Clear();
    plat::gfx::ReplayCapture(graphic_.device, frame);
    graphic_.device->Present();
  }

  // Milliseconds per frame of one round.
  template <class Frame>
  double Round(int frames, Frame frame) {
    Finish();
    const double start = plat::PreciseMilliseconds();
    for (int i = 0; i < frames; ++i) frame();
    Finish();
    return (plat::PreciseMilliseconds() - start) / frames;
  }

 private:
  CGraphic& graphic_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
  const std::vector<int> counts = smoke ? std::vector<int>{200} : std::vector<int>{500, 2000, 5000};
  const int rounds = smoke ? 2 : 9;
  const int framesPerRound = smoke ? 5 : 40;

  plat::WNDCLASSEX windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.lpszClassName = "DRAW_SPRITES_BENCH";
  plat::RegisterClassEx(&windowClass);
  plat::HWND window = plat::CreateWindowEx(0, windowClass.lpszClassName, "draw_sprites", plat::WS_CAPTION, 0, 0,
                                           640, 480, nullptr, nullptr, nullptr, nullptr);
  int status = 0;
  {
    CGraphic graphic;
    if (!window || !graphic.Create(window, 640, 480, 32, 0, false, 32)) {
      std::fprintf(stderr, "no graphics device\n");
      return 1;
    }
    plat::ShowWindow(window, plat::SW_SHOW);
    graphic.CreateTextureObject(TEX_RENDTEX);
    InstallAtlas(graphic);
    Bench bench(graphic);

    std::printf("%7s  %9s  %6s  %5s  %17s  %17s  %10s  %s\n", "sprites", "cached_ms", "raw_ms", "ratio",
                "cached low..high", "raw low..high", "draw calls", "pixels");
    for (int count : counts) {
      const std::vector<SpriteItem> sprites = MakeSprites(count);
      // Two frames bring the device's states to where every later frame starts; the third is kept.
      bench.CachedFrame(sprites);
      bench.CachedFrame(sprites);
      plat::gfx::BeginCapture(graphic.device);
      bench.CachedFrame(sprites);
      const std::shared_ptr<plat::gfx::CapturedFrame> frame = plat::gfx::EndCapture(graphic.device);
      if (!frame) {
        std::fprintf(stderr, "the device cannot capture its draw calls\n");
        return 1;
      }
      const std::vector<uint32_t> cachedPixels = bench.BackBuffer();
      const uint64_t callsBefore = plat::gfx::GlDrawCalls(graphic.device);
      bench.RawFrame(*frame);
      const uint64_t rawCalls = plat::gfx::GlDrawCalls(graphic.device) - callsBefore;
      const std::vector<uint32_t> rawPixels = bench.BackBuffer();
      size_t differing = 0;
      for (size_t i = 0; i < cachedPixels.size(); ++i) differing += cachedPixels[i] != rawPixels[i];
      size_t lit = 0;
      for (uint32_t p : cachedPixels) lit += (p & 0xFFFFFF) != 0;

      std::vector<double> cached, raw;
      for (int r = 0; r < rounds; ++r) {
        cached.push_back(bench.Round(framesPerRound, [&] { bench.CachedFrame(sprites); }));
        raw.push_back(bench.Round(framesPerRound, [&] { bench.RawFrame(*frame); }));
      }
      const Figures c = Summarise(cached), w = Summarise(raw);
      char cachedSpread[32], rawSpread[32];
      std::snprintf(cachedSpread, sizeof cachedSpread, "%.3f..%.3f", c.low, c.high);
      std::snprintf(rawSpread, sizeof rawSpread, "%.3f..%.3f", w.low, w.high);
      const bool same = differing == 0 && lit > 0;
      std::printf("%7d  %9.3f  %6.3f  %5.2f  %17s  %17s  %10llu  %s\n", count, c.median, w.median,
                  c.median / w.median, cachedSpread, rawSpread, static_cast<unsigned long long>(rawCalls),
                  same ? "same" : "DIFFER");
      if (!same) {
        std::fprintf(stderr, "%zu of %zu pixels differ between the two paths (%zu lit)\n", differing,
                     cachedPixels.size(), lit);
        status = 1;
      }
    }
  }
  plat::DestroyWindow(window);
  return status;
}
