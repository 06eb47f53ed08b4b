// Frame time of N sprites through the draw cache and the frame render, against the same quads drawn
// as one plain OpenGL batch. Prints ms per frame for both and their ratio.
#include <cstdio>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "platform/clock/Clock.h"
#include "platform/gfx/BenchRawBatch.h"
#include "platform/window/Window.h"
#include "stage/chars/Angles.h"

namespace {

constexpr int ATLAS_SIZE = 256;
constexpr int CELL = 32;
constexpr int ATLAS_SLOT = 3;
constexpr int WARM_UP_FRAMES = 10;
constexpr int MEASURED_FRAMES = 200;
// Sprites of one blend mode come in runs, as bullets of one kind do.
constexpr int BLEND_RUN = 64;

plat::LRESULT WindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  return plat::DefWindowProc(window, message, wParam, lParam);
}

std::vector<uint32_t> AtlasPixels() {
  std::vector<uint32_t> pixels(ATLAS_SIZE * ATLAS_SIZE);
  for (int y = 0; y < ATLAS_SIZE; ++y) {
    for (int x = 0; x < ATLAS_SIZE; ++x) {
      const int cx = x % CELL - CELL / 2, cy = y % CELL - CELL / 2;
      const uint32_t alpha = cx * cx + cy * cy < (CELL / 2) * (CELL / 2) ? 0xFF : 0x00;
      pixels[y * ATLAS_SIZE + x] = alpha << 24 | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | 0x80;
    }
  }
  return pixels;
}

// Puts the atlas into an image slot with one rectangle per 32 x 32 cell.
void InstallAtlas(CGraphic& graphic, const std::vector<uint32_t>& pixels) {
  graphic.CreateTextureObject(ATLAS_SLOT);
  CTextureBase* object = graphic.TextureAt(ATLAS_SLOT);
  graphic.device->CreateTexture(ATLAS_SIZE, ATLAS_SIZE, 1, 0, plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED,
                                &object->texture);
  plat::D3DLOCKED_RECT locked{};
  object->texture->LockRect(0, &locked, nullptr, 0);
  for (int y = 0; y < ATLAS_SIZE; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    for (int x = 0; x < ATLAS_SIZE; ++x) row[x] = pixels[y * ATLAS_SIZE + x];
  }
  object->texture->UnlockRect(0);
  object->imageInfo.Width = ATLAS_SIZE;
  object->imageInfo.Height = ATLAS_SIZE;
  object->rects.clear();
  for (int y = 0; y < ATLAS_SIZE; y += CELL) {
    for (int x = 0; x < ATLAS_SIZE; x += CELL) object->rects.push_back(plat::RECT{x, y, x + CELL, y + CELL});
  }
}

std::vector<SpriteItem> MakeSprites(int count) {
  SeedRandom(1);
  std::vector<SpriteItem> sprites(count);
  for (int i = 0; i < count; ++i) {
    SpriteItem& s = sprites[i];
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

std::vector<plat::RawQuad> MakeQuads(const std::vector<SpriteItem>& sprites) {
  std::vector<plat::RawQuad> quads;
  for (const SpriteItem& s : sprites) {
    const int cx = s.rectIndex % 8 * CELL, cy = s.rectIndex / 8 * CELL;
    const float half = CELL / 2.0f;
    quads.push_back(plat::RawQuad{s.x - half - 0.5f, s.y - half - 0.5f, s.x + half - 0.5f, s.y + half - 0.5f,
                                  static_cast<float>(cx) / ATLAS_SIZE, static_cast<float>(cy) / ATLAS_SIZE,
                                  static_cast<float>(cx + CELL) / ATLAS_SIZE,
                                  static_cast<float>(cy + CELL) / ATLAS_SIZE,
                                  static_cast<uint32_t>(s.alpha) << 24 | s.color});
  }
  return quads;
}

// Frames run back to back; `finish` waits for the GPU before the clock is read.
template <class Frame, class Finish>
double MillisecondsPerFrame(Frame frame, Finish finish) {
  for (int i = 0; i < WARM_UP_FRAMES; ++i) frame();
  finish();
  const uint32_t start = plat::TimeGetTime();
  for (int i = 0; i < MEASURED_FRAMES; ++i) frame();
  finish();
  return static_cast<double>(plat::TimeGetTime() - start) / MEASURED_FRAMES;
}

}  // namespace

int main() {
  plat::WNDCLASSEX windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.lpszClassName = "DRAW_SPRITES_BENCH";
  plat::RegisterClassEx(&windowClass);
  plat::HWND window = plat::CreateWindowEx(0, windowClass.lpszClassName, "draw_sprites", plat::WS_CAPTION, 0, 0,
                                           640, 480, nullptr, nullptr, nullptr, nullptr);
  CGraphic graphic;
  if (!window || !graphic.Create(window, 640, 480, 32, 0, false, 32)) {
    std::fprintf(stderr, "no graphics device\n");
    return 1;
  }
  plat::ShowWindow(window, plat::SW_SHOW);
  graphic.CreateTextureObject(TEX_RENDTEX);
  const std::vector<uint32_t> pixels = AtlasPixels();
  InstallAtlas(graphic, pixels);
  plat::BenchRawBatch raw(pixels.data(), ATLAS_SIZE, ATLAS_SIZE);
  if (!raw.Ready()) {
    std::fprintf(stderr, "no OpenGL context for the raw batch\n");
    return 1;
  }
  // Reading a pixel back waits for everything drawn before it.
  auto finishDevice = [&] {
    uint32_t pixel = 0;
    graphic.device->ReadPixels(graphic.backBuffer, plat::RECT{0, 0, 1, 1}, &pixel);
  };

  std::printf("sprites  cache+render ms/frame  raw batch ms/frame  ratio\n");
  for (int count : {500, 2000, 5000}) {
    const std::vector<SpriteItem> sprites = MakeSprites(count);
    const std::vector<plat::RawQuad> quads = MakeQuads(sprites);
    const double cached = MillisecondsPerFrame(
        [&] {
          graphic.drawCache->Clear();
          for (const SpriteItem& s : sprites) graphic.drawCache->AddSprite(s, DRAW_SPRITE);
          graphic.Render();
        },
        finishDevice);
    const double batch = MillisecondsPerFrame([&] { raw.DrawFrame(quads); }, [&] { raw.Finish(); });
    std::printf("%7d  %21.2f  %18.2f  %5.2f\n", count, cached, batch, cached / batch);
    // Both paths must have drawn the last sprite.
    const SpriteItem& last = sprites.back();
    uint32_t shown = 0;
    graphic.device->ReadPixels(graphic.backBuffer,
                               plat::RECT{static_cast<int32_t>(last.x), static_cast<int32_t>(last.y),
                                          static_cast<int32_t>(last.x) + 1, static_cast<int32_t>(last.y) + 1},
                               &shown);
    const uint32_t raw_shown = raw.ReadPixel(static_cast<int>(last.x), static_cast<int>(last.y));
    if ((shown & 0xFFFFFF) == 0 || (raw_shown & 0xFFFFFF) == 0) {
      std::fprintf(stderr, "a path drew nothing: device %08x, raw %08x\n", shown, raw_shown);
    }
  }
  plat::DestroyWindow(window);
  return 0;
}
