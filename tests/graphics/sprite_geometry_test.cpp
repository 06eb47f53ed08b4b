// Geometry of sprites, outlines, strips and wave sprites: the vertices the draw routines send.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "graphics/DrawCommand.h"
#include "graphics/SpriteVertex.h"
#include "graphics/StripVertices.h"
#include "tests/graphics/DrawTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using drawtest::SpriteCommand;

// A texture object that only carries an image size.
struct SizedTexture : drawtest::SizedTexture {
  // The null pointer stands where a texture would name its graphic, so these vertices must come
  // from the image size and the command alone, without a device.
  SizedTexture(uint32_t width, uint32_t height) : drawtest::SizedTexture(nullptr, width, height) {}
};

DrawCommand Sprite(plat::RECT rect, float x, float y, int32_t blendMode = 1) {
  return SpriteCommand(rect, x, y, blendMode);
}

struct Corner {
  float x, y, u, v;
};

// Corners run top left, top right, bottom left, bottom right, the order of a triangle strip. The
// fixed rhw of 1 makes this fit only for sprites that are not turned in depth.
void ExpectQuad(const SpriteVertex* v, const Corner (&expected)[4]) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(v[i].y, expected[i].y);
    EXPECT_FLOAT_EQ(v[i].u, expected[i].u);
    EXPECT_FLOAT_EQ(v[i].v, expected[i].v);
    EXPECT_FLOAT_EQ(v[i].z, 0.81f);
    EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
  }
}

TEST(SpriteVertices, UnrotatedSpriteMapsTexelsOntoPixels) {
  SizedTexture texture(256, 256);
  SpriteVertex v[4];
  // The position is the centre less half the size less half a pixel: 100 - 16 - 0.5 = 83.5 and 50
  // - 8 - 0.5 = 41.5. Direct3D 9 puts pixel centres on whole coordinates, so without the half
  // pixel the texels would fall between pixels.
  texture.BuildSpriteVertices(Sprite({0, 0, 32, 16}, 100, 50, 1), v, 0x80123456);
  ExpectQuad(v, {{83.5f, 41.5f, 0.0f, 0.0f},
                 {115.5f, 41.5f, 0.125f, 0.0f},
                 {83.5f, 57.5f, 0.0f, 0.0625f},
                 {115.5f, 57.5f, 0.125f, 0.0625f}});
  // The colour argument reaches all four corners unchanged, alpha included.
  for (const SpriteVertex& vertex : v) EXPECT_EQ(vertex.color, 0x80123456u);
}

TEST(SpriteVertices, SmoothModesInsetTheTextureByHalfATexel) {
  SizedTexture texture(256, 256);
  // The positions stay those of the plain modes and only u and v move inwards, 0.5 / 256 at the
  // near edges and 31.5 / 256 at the far one, so that filtering does not blend in texels from
  // outside the rectangle.
  for (int32_t mode : {6, 7, 8, 9, 10}) {
    SCOPED_TRACE(mode);
    SpriteVertex v[4];
    texture.BuildSpriteVertices(Sprite({0, 0, 32, 16}, 100, 50, mode), v, 0xFFFFFFFF);
    ExpectQuad(v, {{83.5f, 41.5f, 0.5f / 256, 0.5f / 256},
                   {115.5f, 41.5f, 31.5f / 256, 0.5f / 256},
                   {83.5f, 57.5f, 0.5f / 256, 15.5f / 256},
                   {115.5f, 57.5f, 31.5f / 256, 15.5f / 256}});
  }
  // Every other mode, 11 included, samples the rectangle's own edges.
  for (int32_t mode : {0, 1, 5, 11, -1}) {
    // Modes 5 and 11 sit on either side of the smooth range and pin down its limits.
    SpriteVertex v[4];
    texture.BuildSpriteVertices(Sprite({0, 0, 32, 16}, 100, 50, mode), v, 0xFFFFFFFF);
    EXPECT_FLOAT_EQ(v[3].u, 0.125f) << mode;
  }
}

TEST(SpriteVertices, ScaleGrowsAboutTheCentre) {
  SizedTexture texture(256, 256);
  DrawCommand c = Sprite({0, 0, 32, 16}, 100, 50);
  // The half size doubles but the half-pixel shift does not: 100 - 32 - 0.5 = 67.5.
  c.sprite.scaleX = c.sprite.scaleY = 2.0f;
  SpriteVertex v[4];
  texture.BuildSpriteVertices(c, v, 0);
  ExpectQuad(v, {{67.5f, 33.5f, 0.0f, 0.0f},
                 {131.5f, 33.5f, 0.125f, 0.0f},
                 {67.5f, 65.5f, 0.0f, 0.0625f},
                 {131.5f, 65.5f, 0.125f, 0.0625f}});
}

TEST(SpriteVertices, QuarterTurnAboutZStaysFlat) {
  SizedTexture texture(256, 256);
  DrawCommand c = Sprite({0, 0, 32, 16}, 100, 50);
  // Angles count 4096 to a full turn, so 1024 is a quarter.
  c.sprite.rotZ = 1024.0f;
  SpriteVertex v[4];
  texture.BuildSpriteVertices(c, v, 0);
  // The 32 x 16 sprite stands 16 wide and 32 high; its top-right corner turns to the top-left.
  const float expected[4][2] = {{91.5f, 65.5f}, {91.5f, 33.5f}, {107.5f, 65.5f}, {107.5f, 33.5f}};
  // The turn takes an offset (x, y) from the centre to (y, -x): the top left corner (-16, -8) goes
  // to (-8, 16), which gives 91.5 and 65.5. Sine and cosine are not exact in floats, hence the
  // tolerance.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[i].x, expected[i][0], 1e-3);
    EXPECT_NEAR(v[i].y, expected[i][1], 1e-3);
    EXPECT_NEAR(v[i].rhw, 1.0f, 1e-6);
  }
}

TEST(SpriteVertices, TurnAboutYTiltsTheCardInDepth) {
  SizedTexture texture(256, 256);
  DrawCommand c = Sprite({0, 0, 32, 16}, 100, 50);
  c.sprite.rotY = 512.0f;
  SpriteVertex v[4];
  texture.BuildSpriteVertices(c, v, 0);
  // Vertices 0 and 2 form the left edge, 1 and 3 the right. Perspective must make the two edges
  // differ in height.
  const float leftHeight = v[2].y - v[0].y;
  const float rightHeight = v[3].y - v[1].y;
  EXPECT_GT(std::fabs(leftHeight - rightHeight), 1.0f);
  EXPECT_NE(v[0].rhw, 1.0f);
  EXPECT_NE(v[0].rhw, v[1].rhw);
  // The edge that comes nearer (larger rhw) is the taller one.
  EXPECT_EQ(v[0].rhw > v[1].rhw, leftHeight > rightHeight);
}

TEST(SpriteVertices, SizelessSpriteGivesNoNaN) {
  SizedTexture texture(256, 256);
  for (float scale : {0.0f, 1.0f}) {
    // Two ways to have no size: a normal rectangle at scale 0, and an empty rectangle at scale 1.
    DrawCommand c = Sprite(scale == 0.0f ? plat::RECT{0, 0, 32, 16} : plat::RECT{5, 5, 5, 5}, 100, 50);
    c.sprite.scaleX = c.sprite.scaleY = scale;
    // The turn brings the depth arithmetic into play, where a division by the size would give 0 /
    // 0.
    c.sprite.rotY = 300.0f;
    SpriteVertex v[4];
    texture.BuildSpriteVertices(c, v, 0);
    for (const SpriteVertex& vertex : v) {
      EXPECT_FALSE(std::isnan(vertex.x) || std::isnan(vertex.y) || std::isnan(vertex.rhw));
      EXPECT_FLOAT_EQ(vertex.x, v[0].x);  // all corners on one point: nothing is covered
    }
  }
}

TEST(OutlineVertices, SquareThroughFivePoints) {
  DrawCommand c{};
  c.kind = DRAW_RECT_OUTLINE;
  c.outline.rect = {-8, -8, 8, 8};
  c.outline.x = 320;
  c.outline.y = 240;
  c.outline.scaleX = c.outline.scaleY = 1.0f;
  // Declared before graphic, so the directory is destroyed after it.
  q7test::ScopedTempDir dir;
  CGraphic graphic;
  OutlineVertex v[5];
  // The points go round the rectangle clockwise, and the fifth repeats the first to close the
  // line. The corner is 320 - 8 - 0.5 = 311.5, with the same half-pixel shift as for sprites.
  graphic.BuildOutlineVertices(c, v, 0x40FF0000);
  const float expected[5][2] = {{311.5f, 231.5f}, {327.5f, 231.5f}, {327.5f, 247.5f}, {311.5f, 247.5f},
                                {311.5f, 231.5f}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v[i].x, expected[i][0]);
    EXPECT_FLOAT_EQ(v[i].y, expected[i][1]);
    EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
    EXPECT_EQ(v[i].color, 0x40FF0000u);
  }
}

// The callback returns x for point i and writes y through its pointer. It is a plain function
// pointer, so the lambdas passed in cannot capture anything.
DrawCommand Trail(plat::RECT rect, float (*point)(int, float*)) {
  DrawCommand c{};
  c.kind = DRAW_LASER_STRIP;
  c.sprite.rect = rect;
  for (int i = 0; i < TRAIL_POINTS; ++i) c.sprite.trailX[i] = point(i, &c.sprite.trailY[i]);
  return c;
}

TEST(StripVertices, HorizontalLaserIsABandThatFades) {
  SizedTexture texture(64, 32);
  const DrawCommand c = Trail({8, 4, 16, 12}, [](int i, float* y) {
    *y = 100.0f;
    return 300.0f - 10.0f * i;
  });
  // Every trail point gives two vertices, 2i and 2i + 1, one on each side of the trail.
  SpriteVertex v[2 * TRAIL_POINTS];
  BuildStripVertices(texture, c, TRAIL_POINTS, 4.0f, StripShape::Laser, v);
  for (int i = 0; i < TRAIL_POINTS; ++i) {
    SCOPED_TRACE(i);
    // The trail runs along x, so the width shows only in y, and x is the trail's own without the
    // half-pixel shift that sprites get.
    EXPECT_FLOAT_EQ(v[2 * i].x, 300.0f - 10.0f * i);
    EXPECT_FLOAT_EQ(std::fabs(v[2 * i].y - v[2 * i + 1].y), 8.0f);
    // A sum of 200 centres the band on y = 100 without fixing which vertex is on which side. The
    // width argument of 4 reaches out to both sides, hence the height of 8 above.
    EXPECT_FLOAT_EQ(v[2 * i].y + v[2 * i + 1].y, 200.0f);
    EXPECT_EQ(v[2 * i].color, v[2 * i + 1].color);
    EXPECT_EQ(v[2 * i].color & 0xFFFFFF, 0xFFFFFFu);
    // The rectangle's 8 to 16 is drawn in by half a texel at both ends, to 8.5 and 15.5.
    EXPECT_FLOAT_EQ(v[2 * i].u, 8.5f / 64);
    EXPECT_FLOAT_EQ(v[2 * i + 1].u, 15.5f / 64);
    EXPECT_FLOAT_EQ(v[2 * i].v, 4.5f / 32);
  }
  EXPECT_EQ(v[0].color >> 24, 255u);
  EXPECT_EQ(v[2].color >> 24, 244u);  // 255 x 23 / 24 = 244.4
  // Alpha falls by 1 / 24 of 255 per point and fractions are cut off. Vertex 46 belongs to the
  // last point, 23, which keeps one 24th.
  EXPECT_EQ(v[46].color >> 24, 10u);  // 255 / 24 = 10.6
}

TEST(StripVertices, BeamWidthLiesAlongXWhicheverWayItTravels) {
  SizedTexture texture(64, 64);
  auto up = Trail({0, 0, 33, 8}, [](int i, float* y) {
    *y = 400.0f - 5.0f * i;
    return 200.0f;
  });
  auto down = Trail({0, 0, 33, 8}, [](int i, float* y) {
    *y = 100.0f + 5.0f * i;
    return 200.0f;
  });
  SpriteVertex vu[2 * TRAIL_POINTS], vd[2 * TRAIL_POINTS];
  BuildStripVertices(texture, up, TRAIL_POINTS, 16.0f, StripShape::Beam, vu);
  BuildStripVertices(texture, down, TRAIL_POINTS, 16.0f, StripShape::Beam, vd);
  // Half-width 16 (33 / 2); the texture's sides swap with the direction.
  EXPECT_FLOAT_EQ(vd[0].x, 184.0f);
  EXPECT_FLOAT_EQ(vd[1].x, 216.0f);
  // Travelling up, vertex 0 lies on the right at 200 + 16. Both vertices of a point keep the
  // trail's y.
  EXPECT_FLOAT_EQ(vu[0].x, 216.0f);
  EXPECT_FLOAT_EQ(vu[1].x, 184.0f);
  EXPECT_FLOAT_EQ(vu[0].y, 400.0f);
  EXPECT_FLOAT_EQ(vu[1].y, 400.0f);
}

TEST(StripVertices, SegmentWithoutLengthNarrowsToALine) {
  SizedTexture texture(64, 64);
  // A trail standing still, and a beam moving only sideways.
  const DrawCommand still = Trail({0, 0, 8, 8}, [](int, float* y) {
    *y = 50.0f;
    return 70.0f;
  });
  const DrawCommand sideways = Trail({0, 0, 8, 8}, [](int i, float* y) {
    *y = 50.0f;
    return 70.0f + i;
  });
  // A trail that stands still has no direction to set the width across, and a beam without
  // vertical movement has no up or down. In either case both vertices must fall on the trail point
  // itself instead of becoming NaN.
  for (const auto& [command, shape] : {std::pair{still, StripShape::Laser}, std::pair{sideways, StripShape::Beam}}) {
    SpriteVertex v[2 * TRAIL_POINTS];
    BuildStripVertices(texture, command, TRAIL_POINTS, 4.0f, shape, v);
    for (int i = 0; i < 2 * TRAIL_POINTS; ++i) {
      EXPECT_FLOAT_EQ(v[i].x, command.sprite.trailX[i / 2]);
      EXPECT_FLOAT_EQ(v[i].y, 50.0f);
    }
  }
}

// A 256 x 16 sprite centred on (200, 100), so its left edge is at 200 - 128 - 0.5 = 71.5 and one
// slice covers one pixel.
DrawCommand Wave(uint8_t phase, uint32_t color) {
  DrawCommand c = Sprite({0, 0, 256, 16}, 200, 100, 1);
  c.kind = DRAW_WAVE_SPRITE;
  c.sprite.wavePhase = phase;
  c.sprite.color = color;
  return c;
}

TEST(WaveVertices, UnrotatedWaveCoversItsRectangle) {
  SizedTexture texture(256, 64);
  // 256 slices of two vertices each; slice k owns vertices 2k and 2k + 1.
  SpriteVertex v[512];
  texture.BuildWaveVertices(v, 0xC0FFFFFF, 0, Wave(0, 0xFFFFFF));
  // Slice k starts k pixels right of the left edge; the last stops one slice short of the right edge.
  EXPECT_FLOAT_EQ(v[0].x, 71.5f);
  EXPECT_FLOAT_EQ(v[0].y, 107.5f);  // even vertices: lower corner
  EXPECT_FLOAT_EQ(v[1].y, 91.5f);
  EXPECT_FLOAT_EQ(v[510].x, 71.5f + 255.0f);
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  // The texture is used up to its full width at the last slice, although that slice stands one
  // pixel short of the right edge.
  EXPECT_FLOAT_EQ(v[511].u, 1.0f);
  EXPECT_FLOAT_EQ(v[0].v, 16.0f / 64);
  EXPECT_FLOAT_EQ(v[1].v, 0.0f);
  for (int j = 0; j < 512; ++j) {
    EXPECT_FLOAT_EQ(v[j].rhw, 1.0f);
    EXPECT_EQ(v[j].color >> 24, 0xC0u);
  }
}

TEST(WaveVertices, BrightnessFollowsThePhase) {
  SizedTexture texture(256, 64);
  for (int phase : {0, 128}) {
    SCOPED_TRACE(phase);
    SpriteVertex v[512];
    // The phase under test goes in as the argument while the command's own wavePhase stays 0, so
    // the brightness must follow the argument.
    texture.BuildWaveVertices(v, 0xFF80C0FE, static_cast<uint8_t>(phase), Wave(0, 0x80C0FE));
    auto blue = [&](int j) { return static_cast<int>(v[j].color & 0xFF); };
    // About half the colour at vertex 2 x phase, rising to the full colour 256 vertices away.
    const int dim = 2 * phase;
    // Half of each channel, with one step of tolerance for rounding: FE to 7F, 80 to 40, C0 to 60.
    // Alpha is not dimmed.
    EXPECT_NEAR(blue(dim), 0x7F, 1);
    EXPECT_NEAR((v[dim].color >> 16) & 0xFF, 0x40, 1);
    EXPECT_NEAR((v[dim].color >> 8) & 0xFF, 0x60, 1);
    EXPECT_EQ(v[dim].color >> 24, 0xFFu);
    for (int d = 1; d <= 256; ++d) {
      for (int j : {dim - d, dim + d}) {
        if (j < 0 || j >= 512) continue;
        // Compares each vertex with its neighbour one step nearer the dim one, j + 1 on the left
        // side and j - 1 on the right, so brightness may never drop on the way out.
        EXPECT_GE(blue(j), blue(j + (j < dim ? 1 : -1))) << j;
      }
    }
    // The vertex 256 away from the dim one: dim is 0 for phase 0 and 256 for phase 128.
    const int bright = phase == 0 ? 256 : 0;
    EXPECT_NEAR(blue(bright), 0xFE, 1);
    EXPECT_NEAR((v[bright].color >> 16) & 0xFF, 0x80, 1);
  }
}

TEST(WaveVertices, SizelessWaveGivesNoNaN) {
  SizedTexture texture(256, 64);
  DrawCommand c = Wave(10, 0xFFFFFF);
  c.sprite.scaleX = c.sprite.scaleY = 0.0f;
  c.sprite.rotX = 100.0f;
  SpriteVertex v[512];
  texture.BuildWaveVertices(v, 0xFFFFFFFF, 10, c);
  for (const SpriteVertex& vertex : v) {
    EXPECT_FALSE(std::isnan(vertex.x) || std::isnan(vertex.y) || std::isnan(vertex.rhw));
    // With scale 0 every vertex falls on the centre less the half pixel, 200 - 0.5.
    EXPECT_FLOAT_EQ(vertex.x, 199.5f);
  }
}

}  // namespace
