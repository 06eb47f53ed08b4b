// The character select as the player sees it on the OpenGL device: the inner and the outer sky
// dome through the select's camera, a picture over them, and the camera's wandering, the same for
// the same generator state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/RunGame.h"
#include "graphics/CXFile.h"
#include "screens/CChrSelectATask.h"
#include "stage/chars/Angles.h"
#include "tests/graphics/GlDrawFixture.h"
#include "tests/screens/select_world.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/XFileWriter.h"

namespace {

using drawtest::RgbNear;

constexpr uint32_t INNER_RGB = 0x20C000;
constexpr uint32_t OUTER_RGB = 0x3050E0;
constexpr uint32_t PICTURE_RGB = 0xE02020;

// A square facing the camera at depth z, centred at height y, with a 16 x 16 picture.
void WriteSquareMesh(int xfileSlot, const std::string& name, float half, float y, float z,
                     const std::vector<uint32_t>& picture, CGraphic& graphic) {
  ASSERT_TRUE(WritePng(name + ".png", 16, 16, picture, false));
  XMaterialDesc material;
  material.hasTexture = true;
  material.texture = name + ".png";
  XMeshDesc mesh = XQuad(half, material);
  for (auto& p : mesh.positions) {
    p[1] += y;
    p[2] += z;
  }
  ASSERT_TRUE(WriteXFileText(name + ".x", mesh));
  ASSERT_TRUE(graphic.CreateXFile(xfileSlot));
  CXFile* xfile = nullptr;
  ASSERT_TRUE(graphic.GetXFile(xfileSlot, &xfile));
  ASSERT_EQ(xfile->Load(name + ".x", "pack"), plat::S_OK);
}

class SelectGlTest : public drawtest::GlDrawTest {
 protected:
  void SetUp() override {
    drawtest::GlDrawTest::SetUp();
    world = std::make_unique<selecttest::SelectWorld>(49);
    // The inner dome fills the view far away, green with a blue gradient across its height that
    // shows where the camera looks; the outer one covers the middle nearer by.
    std::vector<uint32_t> gradient(256);
    for (uint32_t i = 0; i < 256; ++i) gradient[i] = 0xFF000000 | INNER_RGB | ((i / 16) * 16);
    WriteSquareMesh(0, "inner", 100.0f, 0.0f, 50.0f, gradient, graphic);
    WriteSquareMesh(2, "outer", 1.0f, 1.0f, 10.0f, std::vector<uint32_t>(256, 0xFF000000 | OUTER_RGB), graphic);
    InstallSolid(selecttest::PIECE_TEXTURE_SLOT, 8, 8, 0xFF000000 | PICTURE_RGB);
    world->args.graphic = &graphic;
    world->args.drawCache = cache;
  }

  void Frame() {
    RunMovePasses(world->args, world->controller, world->status, 0);
    RenderFrame([&](CDrawCache&) { RunDrawPass(world->args, world->controller); });
  }

  // The frame after n frames of the select started with the generator seeded.
  std::vector<uint32_t> ScreenAfter(uint32_t seed, int n) {
    world->controller.DeleteTaskRange(0, PRI_MAX);
    SeedRandom(seed);
    world->Add(new CChrSelectATask(ChrSelectAParams{}));
    for (int i = 0; i < n; ++i) Frame();
    return Pixels(plat::RECT{0, 0, 640, 480});
  }

  std::unique_ptr<selecttest::SelectWorld> world;
};

TEST_F(SelectGlTest, DomesBehindThePictures) {
  // The background moves first in the second frame.
  ScreenAfter(5, 2);
  // The middle picture (8 x 8 at the centre) over the outer dome, the inner dome around it.
  EXPECT_THAT(Pixel(320, 240), RgbNear(PICTURE_RGB, 2));
  EXPECT_THAT(Pixel(330, 240), RgbNear(OUTER_RGB, 2));
  // Half of the outer square, 1 unit at depth 10, is 96 pixels high on the screen.
  EXPECT_THAT(Pixel(320, 240 - 90), RgbNear(OUTER_RGB, 2));
  auto inner = [](uint32_t c) { return drawtest::Red(c) == 0x20 && drawtest::Green(c) == 0xC0; };
  EXPECT_TRUE(inner(Pixel(320, 240 - 102)));
  EXPECT_TRUE(inner(Pixel(20, 460)));
}

TEST_F(SelectGlTest, CameraWandersTheSameWayForTheSameSeed) {
  const std::vector<uint32_t> start = ScreenAfter(5, 2);
  const std::vector<uint32_t> later = ScreenAfter(5, 150);
  EXPECT_NE(later, start);
  EXPECT_EQ(ScreenAfter(5, 150), later);
  EXPECT_NE(ScreenAfter(6, 150), later);
}

}  // namespace
