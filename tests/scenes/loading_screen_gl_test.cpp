// The loading screen on the OpenGL device: the last picture captured, the emblem over it, none of
// it darkened.
#include <vector>

#include "core/FrameArgs.h"
#include "scenes/CSystemTask.h"
#include "tests/graphics/GlDrawFixture.h"

namespace {

using drawtest::RgbNear;

class LoadingScreenTest : public drawtest::GlDrawTest {};

TEST_F(LoadingScreenTest, CapturedPictureWithTheEmblemAboveTheDarkening) {
  // The previous scene: a white square in the middle of a black screen.
  InstallSolid(9, 100, 100, 0xFFFFFFFF);
  RenderFrame([](CDrawCache& c) { c.AddSprite(Item(9, 0, 320, 240, 0), DRAW_SPRITE); });
  ASSERT_TRUE(graphic.CaptureBackBuffer());

  // The loading picture: rectangle 1 an 8 x 8 blue base, rectangle 2 a 32 x 32 red emblem.
  std::vector<uint32_t> pixels(40 * 32, 0xFFFF0000);
  for (int y = 0; y < 8; ++y)
    for (int x = 32; x < 40; ++x) pixels[y * 40 + x] = 0xFF0000FF;
  InstallTexture(TEX_LOADING, 40, 32, pixels, {{0, 0, 1, 1}, {32, 0, 40, 8}, {0, 0, 32, 32}});

  FrameArgs args;
  args.drawCache = cache;
  const int32_t params[1] = {0};
  CSystemTask task(params, &args);
  task.loading = 1;
  graphic.darkenLevel = 4;
  RenderFrame([&](CDrawCache&) { task.Draw(&args); });

  EXPECT_THAT(Pixel(320, 240), RgbNear(0xFFFFFF, 8));  // the captured picture, not darkened
  EXPECT_THAT(Pixel(100, 100), RgbNear(0x000000, 8));
  EXPECT_THAT(Pixel(560, 456), RgbNear(0x0000FF, 8));  // the base over the spinning emblem
  // The emblem at 0.6 of its size, added at alpha 160 to the black around the base.
  EXPECT_THAT(Pixel(567, 456), RgbNear(0xA00000, 12));
  EXPECT_THAT(Pixel(560, 470), RgbNear(0x000000, 8));  // outside its 19 pixels
}

}  // namespace
