// A sprite turned about its vertical axis, as the OpenGL device draws it: each texture column
// lands where the card's perspective puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/graphics/GlDrawFixture.h"

namespace {

using drawtest::Green;
using drawtest::Red;

constexpr int PAINT = 4;

class SpriteTurnGlTest : public drawtest::GlDrawTest {};

// The screen x of the card point (px, 0) of a card turned by rotY about y, centre cx, viewing
// distance d: the yaw turns row vectors by (c, 0, -s; 0, 1, 0; s, 0, c).
float ProjectedX(float cx, float d, float rotY, float px) {
  const float yaw = rotY * -0.0015339808f;
  const float x = px * std::cos(yaw);
  const float z = -px * std::sin(yaw);
  return cx + d * x / (z + d) - 0.5f;
}

TEST_F(SpriteTurnGlTest, AColumnNearTheEdgeLandsWhereThePerspectivePutsIt) {
  // 64 x 16 white with a red stripe over texels 4 and 5: card points -28 to -26 of a half width 32.
  std::vector<uint32_t> pixels(64 * 16, 0xFFFFFFFF);
  for (uint32_t y = 0; y < 16; ++y) pixels[y * 64 + 4] = pixels[y * 64 + 5] = 0xFFFF0000;
  InstallTexture(PAINT, 64, 16, pixels, {plat::RECT{0, 0, 64, 16}});
  constexpr float CX = 320.0f, CY = 240.0f, D = 4 * 32.0f;
  for (float rotY : {512.0f, -512.0f}) {
    SCOPED_TRACE(rotY);
    RenderFrame([&](CDrawCache& draw) {
      SpriteItem item = Item(PAINT, 1, CX, CY, 1);
      item.rotY = rotY;
      draw.AddSprite(item, DRAW_SPRITE);
    });
    const std::vector<uint32_t> row = Pixels(plat::RECT{0, 240, 640, 241});
    std::vector<int> red;
    for (int x = 0; x < 640; ++x)
      if (Red(row[x]) > 200 && Green(row[x]) < 60) red.push_back(x);
    ASSERT_FALSE(red.empty());
    const float middle = static_cast<float>(red.front() + red.back()) / 2.0f;
    EXPECT_NEAR(middle, ProjectedX(CX, D, rotY, -27.0f), 1.0f) << red.front() << ".." << red.back();
  }
}

}  // namespace
