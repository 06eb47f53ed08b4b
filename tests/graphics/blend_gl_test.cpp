// Blend modes, filtering and tint as they come out of the OpenGL device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/graphics/GlDrawFixture.h"

namespace {

using drawtest::Blue;
using drawtest::Green;
using drawtest::Red;
using drawtest::RgbNear;

constexpr int BACKGROUND = 3;
constexpr int PAINT = 4;
constexpr int HALF_PAINT = 5;  // the paint at texture alpha 128
constexpr uint32_t BACKGROUND_RGB = 0xC89632;  // (200, 150, 50)
constexpr uint32_t PAINT_RGB = 0x3C78F0;       // (60, 120, 240)

class BlendGlTest : public drawtest::GlDrawTest {};

TEST_F(BlendGlTest, EachModeOverAKnownBackground) {
  InstallSolid(BACKGROUND, 64, 64, 0xFF000000 | BACKGROUND_RGB);
  InstallSolid(PAINT, 32, 32, 0xFF000000 | PAINT_RGB);
  InstallSolid(HALF_PAINT, 32, 32, 0x80000000 | PAINT_RGB);
  struct Case {
    int32_t mode;
    int slot;
    uint32_t expected;
  };
  // Paint at alpha 128 over the background: alpha = mix, additive = background + half the paint,
  // multiply = the product, invert = the paint times the inverted background; 0 ignores alpha.
  // A texture alpha of 128 as well covers a quarter: the two alphas multiply.
  const Case cases[] = {
      {0, PAINT, 0x3C78F0}, {1, PAINT, 0x828791}, {2, PAINT, 0xE6D2AA}, {3, PAINT, 0x2F472F},
      {4, PAINT, 0x2F472F}, {5, PAINT, 0x0D31C1}, {6, PAINT, 0x828791}, {7, PAINT, 0xE6D2AA},
      {8, PAINT, 0x2F472F}, {9, PAINT, 0x2F472F}, {10, PAINT, 0x0D31C1},
      {1, HALF_PAINT, 0xA58E62}, {2, HALF_PAINT, 0xD7B46E}, {6, HALF_PAINT, 0xA58E62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " slot " << c.slot);
    RenderFrame([&](CDrawCache& draw) {
      draw.AddSprite(Item(BACKGROUND, 0, 100, 100, 0), DRAW_SPRITE);
      draw.AddSprite(Item(c.slot, 1, 100, 100, c.mode, 128), DRAW_SPRITE);
    });
    EXPECT_THAT(Pixel(100, 100), RgbNear(c.expected, 2));
    EXPECT_THAT(Pixel(75, 75), RgbNear(BACKGROUND_RGB, 0));  // outside the paint
  }
}

TEST_F(BlendGlTest, SmoothModesFilterLinearly) {
  // Two texels, black and white, stretched eight times: point sampling keeps the edge hard.
  InstallTexture(PAINT, 2, 1, {0xFF000000, 0xFFFFFFFF}, {plat::RECT{0, 0, 2, 1}});
  for (int32_t mode : {1, 6}) {
    SCOPED_TRACE(mode);
    RenderFrame([&](CDrawCache& draw) {
      SpriteItem item = Item(PAINT, 1, 300, 300, mode);
      item.scaleX = item.scaleY = 8.0f;
      draw.AddSprite(item, DRAW_SPRITE);
    });
    const int left = Red(Pixel(299, 300));
    const int right = Red(Pixel(300, 300));
    if (mode == 1) {
      EXPECT_EQ(left, 0);
      EXPECT_EQ(right, 255);
    } else {
      EXPECT_NEAR(left, 120, 12);
      EXPECT_NEAR(right, 135, 12);
    }
  }
}

TEST_F(BlendGlTest, AnyTintButWhiteModulatesDoubled) {
  InstallSolid(PAINT, 32, 32, 0xFF6432C8);  // (100, 50, 200)
  struct Case {
    uint32_t color;
    uint32_t expected;
  };
  // Half intensity leaves the texture about as it is; one bit off white already doubles it.
  for (const Case& c : {Case{0xFFFFFF, 0x6432C8}, Case{0x80FF40, 0x646464}, Case{0xFFFFFE, 0xC864FF}}) {
    SCOPED_TRACE(c.color);
    RenderFrame([&](CDrawCache& draw) { draw.AddSprite(Item(PAINT, 1, 200, 200, 0, 255, c.color), DRAW_SPRITE); });
    EXPECT_THAT(Pixel(200, 200), RgbNear(c.expected, 2));
  }
}

TEST_F(BlendGlTest, SpriteWithoutSizeDrawsNothing) {
  InstallSolid(BACKGROUND, 64, 64, 0xFF000000 | BACKGROUND_RGB);
  InstallTexture(PAINT, 32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFF),
                 {plat::RECT{0, 0, 32, 32}, plat::RECT{8, 8, 8, 8}});
  RenderFrame([&](CDrawCache& draw) {
    draw.AddSprite(Item(BACKGROUND, 0, 100, 100, 0), DRAW_SPRITE);
    SpriteItem scaledAway = Item(PAINT, 1, 100, 100, 1);
    scaledAway.scaleX = scaledAway.scaleY = 0.0f;
    scaledAway.rotY = 200.0f;
    draw.AddSprite(scaledAway, DRAW_SPRITE);
    SpriteItem emptyRect = Item(PAINT, 1, 100, 100, 7);
    emptyRect.rectIndex = 1;
    draw.AddSprite(emptyRect, DRAW_SPRITE);
    draw.AddSpritePart(emptyRect, DRAW_WAVE_SPRITE, 1.0f);
    draw.AddRectOutline(scaledAway, plat::RECT{0, 0, 0, 0}, DRAW_RECT_OUTLINE);
  });
  for (const uint32_t pixel : Pixels(plat::RECT{68, 68, 132, 132})) EXPECT_THAT(pixel, RgbNear(BACKGROUND_RGB, 0));
}

TEST_F(BlendGlTest, OutlineTakesTheItemColour) {
  RenderFrame([&](CDrawCache& draw) {
    SpriteItem item = Item(0, 2, 320, 240, 0, 255, 0x00FF00);
    draw.AddRectOutline(item, plat::RECT{-8, -8, 8, 8}, DRAW_RECT_OUTLINE);
  });
  // The square's edges lie on the pixel rows 231/232 and 247/248; its inside stays clear.
  const auto green = [&](int x, int y) {
    const uint32_t p = Pixel(x, y);
    return Green(p) > 200 && Red(p) < 50;
  };
  EXPECT_TRUE(green(320, 231) || green(320, 232));
  EXPECT_TRUE(green(320, 247) || green(320, 248));
  EXPECT_TRUE(green(311, 240) || green(312, 240));
  EXPECT_FALSE(green(320, 240));
}

}  // namespace
