// Strips and wave sprites on the OpenGL device: flat shading takes each triangle's first vertex.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/graphics/GlDrawFixture.h"

namespace {

using drawtest::Red;

constexpr int WHITE = 5;

class StripGlTest : public drawtest::GlDrawTest {};

TEST_F(StripGlTest, LaserFadesInStepsOfOneSegment) {
  InstallSolid(WHITE, 8, 8, 0xFFFFFFFF);
  RenderFrame([&](CDrawCache& draw) {
    SpriteItem item = Item(WHITE, 1, 0, 0, 0);
    for (int i = 0; i < TRAIL_POINTS; ++i) {
      item.trailX[i] = 400.0f - 10.0f * static_cast<float>(i);
      item.trailY[i] = 200.0f;
    }
    draw.AddSprite(item, DRAW_LASER_STRIP);
  });
  // Additive white over black shows each segment's alpha: 255 x (24 - i) / 24, the same across the
  // whole segment from point i to point i + 1.
  for (int i = 0; i < TRAIL_POINTS - 1; ++i) {
    SCOPED_TRACE(i);
    const int alpha = 255 * (TRAIL_POINTS - i) / TRAIL_POINTS;
    const int nearStart = 400 - 10 * i - 2;
    const int nearEnd = 400 - 10 * i - 8;
    EXPECT_NEAR(Red(Pixel(nearStart, 200)), alpha, 1);
    EXPECT_NEAR(Red(Pixel(nearEnd, 200)), alpha, 1);
  }
  // Eight pixels high, centred on the line.
  EXPECT_GT(Red(Pixel(395, 196)), 200);
  EXPECT_GT(Red(Pixel(395, 203)), 200);
  EXPECT_EQ(Red(Pixel(395, 194)), 0);
  EXPECT_EQ(Red(Pixel(395, 205)), 0);
}

TEST_F(StripGlTest, BeamTakesItsHalfWidthFromTheRectangle) {
  // 33 texels wide: half-width 16 on either side of the trail, whichever way it travels.
  InstallTexture(WHITE, 40, 8, std::vector<uint32_t>(40 * 8, 0xFFFFFFFF), {plat::RECT{0, 0, 33, 8}});
  for (float step : {5.0f, -5.0f}) {
    SCOPED_TRACE(step);
    RenderFrame([&](CDrawCache& draw) {
      SpriteItem item = Item(WHITE, 1, 0, 0, 0);
      for (int i = 0; i < TRAIL_POINTS; ++i) {
        item.trailX[i] = 300.0f;
        item.trailY[i] = 240.0f + step * static_cast<float>(i);
      }
      draw.AddSprite(item, DRAW_BEAM_STRIP);
    });
    const int y = step > 0 ? 260 : 220;
    EXPECT_EQ(Red(Pixel(283, y)), 0);
    EXPECT_GT(Red(Pixel(284, y)), 0);
    EXPECT_GT(Red(Pixel(315, y)), 0);
    EXPECT_EQ(Red(Pixel(316, y)), 0);
  }
}

TEST_F(StripGlTest, WaveBrightnessStepsPerSlice) {
  InstallSolid(WHITE, 8, 8, 0xFFFFFFFF);
  InstallTexture(WHITE + 1, 256, 16, std::vector<uint32_t>(256 * 16, 0xFFFFFFFF), {plat::RECT{0, 0, 256, 16}});
  RenderFrame([&](CDrawCache& draw) {
    SpriteItem item = Item(WHITE + 1, 1, 200, 100, 0, 255, 0xFFFFFF);
    item.wavePhase = 0;
    draw.AddSpritePart(item, DRAW_WAVE_SPRITE, 1.0f);
  });
  // Slice k covers pixel 72 + k; dimmest at the left edge, brightest 128 slices in.
  const int left = Red(Pixel(72, 100));
  const int middle = Red(Pixel(72 + 128, 100));
  EXPECT_NEAR(left, 128, 2);
  EXPECT_NEAR(middle, 255, 2);
  for (int k = 1; k <= 128; ++k) EXPECT_GE(Red(Pixel(72 + k, 100)), Red(Pixel(72 + k - 1, 100))) << k;
}

}  // namespace
