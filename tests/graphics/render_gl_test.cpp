// The frame render on the OpenGL device: texel placement, darken overlay, after-image, capture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "graphics/CRendTexture.h"
#include "tests/graphics/GlDrawFixture.h"

namespace {

using drawtest::Blue;
using drawtest::Green;
using drawtest::Red;
using drawtest::RgbNear;

constexpr int IMAGE = 3;
constexpr int WHITE = 4;

class RenderGlTest : public drawtest::GlDrawTest {
 protected:
  CRendTexture* Rend() { return dynamic_cast<CRendTexture*>(graphic.TextureAt(TEX_RENDTEX)); }
};

TEST_F(RenderGlTest, EachTexelLandsOnOnePixel) {
  // Rectangle (0, 0, 32, 16) of a 256 x 256 image centred on (100, 50): texel (i, j) on pixel (84 + i, 42 + j).
  std::vector<uint32_t> pixels(256 * 256, 0xFF000000);
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 32; ++i) pixels[j * 256 + i] = 0xFF000000 | (i * 8 + 4) << 16 | (j * 16 + 8) << 8 | 0x55;
  }
  InstallTexture(IMAGE, 256, 256, pixels, {plat::RECT{0, 0, 32, 16}});
  RenderFrame([&](CDrawCache& draw) { draw.AddSprite(Item(IMAGE, 1, 100, 50, 1), DRAW_SPRITE); });
  const std::vector<uint32_t> shown = Pixels(plat::RECT{83, 41, 117, 59});
  for (int y = 41; y < 59; ++y) {
    for (int x = 83; x < 117; ++x) {
      const bool inside = x >= 84 && x < 116 && y >= 42 && y < 58;
      const uint32_t expected = inside ? pixels[(y - 42) * 256 + (x - 84)] & 0xFFFFFF : 0;
      EXPECT_EQ(shown[(y - 41) * 34 + (x - 83)] & 0xFFFFFF, expected) << x << "," << y;
    }
  }
}

TEST_F(RenderGlTest, LayersDrawInOrderAndLaterCommandsCover) {
  InstallSolid(IMAGE, 16, 16, 0xFFFF0000);
  InstallSolid(WHITE, 16, 16, 0xFF00FF00);
  InstallSolid(WHITE + 1, 16, 16, 0xFF0000FF);
  RenderFrame([&](CDrawCache& draw) {
    draw.AddSprite(Item(IMAGE, 3, 100, 100, 0), DRAW_SPRITE);
    draw.AddSprite(Item(WHITE, 3, 100, 100, 0), DRAW_SPRITE);
    draw.AddSprite(Item(WHITE + 1, 2, 100, 100, 0), DRAW_SPRITE);
  });
  EXPECT_EQ(Pixel(100, 100) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(RenderGlTest, DarkenOverlayCoversLayerZeroOnly) {
  InstallSolid(WHITE, 32, 32, 0xFFFFFFFF);
  struct Case {
    int32_t level;
    int shade;
  };
  // Alpha 0x20 x (5 - level) of black: level 1 darkest, 4 lightest, anything else none.
  for (const Case& c : {Case{0, 255}, Case{1, 127}, Case{2, 159}, Case{3, 191}, Case{4, 223}, Case{5, 255},
                        Case{-1, 255}}) {
    SCOPED_TRACE(c.level);
    graphic.darkenLevel = c.level;
    RenderFrame([&](CDrawCache& draw) {
      draw.AddSprite(Item(WHITE, 0, 100, 100, 0), DRAW_SPRITE);
      draw.AddSprite(Item(WHITE, 1, 300, 100, 0), DRAW_SPRITE);
    });
    EXPECT_NEAR(Red(Pixel(100, 100)), c.shade, 2);
    EXPECT_EQ(Red(Pixel(300, 100)), 255);
    EXPECT_NEAR(Red(Pixel(500, 300)), 0, 0);  // the black clear is darkened to black
  }
}

TEST_F(RenderGlTest, AfterImageBlendsThePreviousFrameAtHalf) {
  InstallSolid(WHITE, 64, 64, 0xFFFFFFFF);
  graphic.afterImageFlags = 1;
  // Frame A shows white; frames B and C draw nothing and let it fade by half each time.
  RenderFrame([&](CDrawCache& draw) { draw.AddSprite(Item(WHITE, 1, 200, 200, 0), DRAW_SPRITE); });
  EXPECT_EQ(Rend()->frameCounter, 1);
  EXPECT_EQ(Red(Pixel(200, 200)), 255);
  RenderFrame([](CDrawCache&) {});
  EXPECT_NEAR(Red(Pixel(200, 200)), 128, 1);
  RenderFrame([](CDrawCache&) {});
  EXPECT_NEAR(Red(Pixel(200, 200)), 64, 2);
  EXPECT_EQ(Rend()->frameCounter, 3);

  // A frame without the after-image starts the count again, with nothing to blend.
  graphic.afterImageFlags = 0;
  RenderFrame([&](CDrawCache& draw) { draw.AddSprite(Item(WHITE, 1, 200, 200, 0), DRAW_SPRITE); });
  EXPECT_EQ(Rend()->frameCounter, 0);
  graphic.afterImageFlags = 1;
  RenderFrame([](CDrawCache&) {});
  EXPECT_EQ(Rend()->frameCounter, 1);
  EXPECT_EQ(Red(Pixel(200, 200)), 0);
}

TEST_F(RenderGlTest, AfterImageSwitchOffOverridesTheFlag) {
  InstallSolid(WHITE, 64, 64, 0xFFFFFFFF);
  graphic.blurUnuse = 1;
  graphic.afterImageFlags = 1;
  RenderFrame([&](CDrawCache& draw) { draw.AddSprite(Item(WHITE, 1, 200, 200, 0), DRAW_SPRITE); });
  RenderFrame([](CDrawCache&) {});
  EXPECT_EQ(Red(Pixel(200, 200)), 0);
  EXPECT_EQ(Rend()->frameCounter, 0);
}

TEST_F(RenderGlTest, AfterImageCopiesAreNotTinted) {
  InstallSolid(IMAGE, 64, 64, 0xFF646464);  // (100, 100, 100)
  graphic.afterImageFlags = 1;
  // The last command leaves a doubling colour operation behind; the copy must not double again.
  for (int frame = 0; frame < 2; ++frame) {
    RenderFrame([&](CDrawCache& draw) { draw.AddSprite(Item(IMAGE, 7, 200, 200, 0, 255, 0x808080), DRAW_SPRITE); });
  }
  EXPECT_THAT(Pixel(200, 200), RgbNear(0x646464, 2));
  // The mode cache was reset behind the copies: the next frame's first command sends its mode again.
  EXPECT_NE(graphic.renderModeCache, RENDER_2D);
}

TEST_F(RenderGlTest, CaptureKeepsTheLastFrame) {
  InstallSolid(IMAGE, 64, 32, 0xFF2080C0);
  RenderFrame([&](CDrawCache& draw) { draw.AddSprite(Item(IMAGE, 1, 600, 450, 0), DRAW_SPRITE); });
  const std::vector<uint32_t> frame = Pixels(plat::RECT{0, 0, 640, 480});
  ASSERT_TRUE(graphic.CaptureBackBuffer());
  std::vector<uint32_t> captured(640 * 480);
  ASSERT_TRUE(plat::SUCCEEDED(graphic.device->ReadPixels(Rend()->surfaces[0], plat::RECT{0, 0, 640, 480},
                                                          captured.data())));
  for (size_t i = 0; i < frame.size(); i += 97) EXPECT_EQ(captured[i] & 0xFFFFFF, frame[i] & 0xFFFFFF) << i;
  EXPECT_EQ(captured[450 * 640 + 600] & 0xFFFFFF, 0x2080C0u);

  // The loading screen shows it again as sprite number 0 of slot 2.
  RenderFrame([&](CDrawCache& draw) { draw.AddSprite(Item(TEX_RENDTEX, 1, 320, 240, 0), DRAW_SPRITE); });
  EXPECT_EQ(Pixel(600, 450) & 0xFFFFFF, 0x2080C0u);
  EXPECT_EQ(Pixel(10, 10) & 0xFFFFFF, 0u);
}

TEST_F(RenderGlTest, RenderMakesAMissingRenderTexture) {
  graphic.textureSlots[TEX_RENDTEX].reset();
  EXPECT_TRUE(graphic.Render());
  EXPECT_NE(Rend(), nullptr);
  EXPECT_EQ(graphic.lastPresentResult, 0);
}

}  // namespace
