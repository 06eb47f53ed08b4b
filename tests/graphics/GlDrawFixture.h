#pragma once
// A game window with a real OpenGL device for drawing tests: textures made from pixels, frames
// rendered through the draw cache and the back buffer read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "platform/window/Window.h"
#include "tests/support/TempDir.h"

namespace drawtest {

inline plat::LRESULT TestWindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  return plat::DefWindowProc(window, message, wParam, lParam);
}

class GlDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.lpszClassName = "DRAW_GL_TEST";
    plat::RegisterClassEx(&windowClass);  // fails harmlessly once registered
    window = plat::CreateWindowEx(0, windowClass.lpszClassName, "draw test", plat::WS_CAPTION, 0, 0, 640, 480,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(graphic.Create(window, 640, 480, 32, 0, false, 32));
    ASSERT_TRUE(graphic.CreateTextureObject(TEX_RENDTEX));
    cache = graphic.drawCache.get();
  }

  void TearDown() override {
    if (window) plat::DestroyWindow(window);
  }

  // An image slot holding a w x h texture of 0xAARRGGBB pixels (rows top first) and a rectangle list.
  CTextureBase* InstallTexture(int slot, uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels,
                               std::vector<plat::RECT> list) {
    graphic.CreateTextureObject(slot);
    CTextureBase* object = graphic.TextureAt(slot);
    EXPECT_TRUE(plat::SUCCEEDED(graphic.device->CreateTexture(w, h, 1, 0, plat::D3DFMT_A8R8G8B8,
                                                              plat::D3DPOOL_MANAGED, &object->texture)));
    plat::D3DLOCKED_RECT locked{};
    object->texture->LockRect(0, &locked, nullptr, 0);
    for (uint32_t y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      for (uint32_t x = 0; x < w; ++x) row[x] = pixels[y * w + x];
    }
    object->texture->UnlockRect(0);
    object->imageInfo.Width = w;
    object->imageInfo.Height = h;
    object->rects = std::move(list);
    return object;
  }

  // A texture of one colour with sprite number 0 covering it.
  CTextureBase* InstallSolid(int slot, uint32_t w, uint32_t h, uint32_t argb) {
    return InstallTexture(slot, w, h, std::vector<uint32_t>(w * h, argb),
                          {plat::RECT{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)}});
  }

  // Clears the cache, lets `fill` add this frame's items and renders the frame.
  template <class Fill>
  void RenderFrame(Fill fill) {
    cache->Clear();
    fill(*cache);
    graphic.Render();
  }

  // 0xAARRGGBB pixels of a back-buffer rectangle, rows top first.
  std::vector<uint32_t> Pixels(const plat::RECT& rect) {
    std::vector<uint32_t> out(static_cast<size_t>((rect.right - rect.left) * (rect.bottom - rect.top)));
    EXPECT_TRUE(plat::SUCCEEDED(graphic.device->ReadPixels(graphic.backBuffer, rect, out.data())));
    return out;
  }
  uint32_t Pixel(int x, int y) { return Pixels(plat::RECT{x, y, x + 1, y + 1})[0]; }

  static SpriteItem Item(int slot, uint8_t layer, float x, float y, int32_t blendMode, uint8_t alpha = 255,
                         uint32_t color = 0xFFFFFF) {
    SpriteItem item{};
    item.layer = layer;
    item.x = x;
    item.y = y;
    item.textureSlot = static_cast<uint16_t>(slot);
    item.scaleX = item.scaleY = item.scaleZ = 1.0f;
    item.blendMode = blendMode;
    item.alpha = alpha;
    item.color = color;
    return item;
  }

  q7test::ScopedTempDir dir;
  plat::HWND window = nullptr;
  CGraphic graphic;
  CDrawCache* cache = nullptr;
};

// Channels of 0xAARRGGBB.
inline int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

// Matches an RGB value within a tolerance per channel.
MATCHER_P2(RgbNear, rgb, tolerance, "") {
  const uint32_t c = arg;
  return std::abs(Red(c) - Red(rgb)) <= tolerance && std::abs(Green(c) - Green(rgb)) <= tolerance &&
         std::abs(Blue(c) - Blue(rgb)) <= tolerance;
}

}  // namespace drawtest
