// A background drawn on the OpenGL device: a sky dome mesh seen through the background's camera,
// turned, faded and moved by the object operations, read back from the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "graphics/CXFile.h"
#include "tests/graphics/GlDrawFixture.h"
#include "tests/stage/background_world.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/XFileWriter.h"

namespace {

using drawtest::RgbNear;
using plat::D3DXVECTOR3;

constexpr int PLAIN_SLOT = 3;          // X-file slot drawn without fog or light
constexpr uint32_t SKIN = 0xFFC86432;  // (200, 100, 50)

class BackgroundGlTest : public drawtest::GlDrawTest {
 protected:
  void SetUp() override {
    GlDrawTest::SetUp();
    ASSERT_TRUE(WritePng(dir.File("dome.png"), 4, 4, std::vector<uint32_t>(16, SKIN), false));
    XMaterialDesc skin;
    skin.hasTexture = true;
    skin.texture = "dome.png";
    ASSERT_TRUE(WriteXFileText(dir.File("dome.x"), XQuad(1.0f, skin)));
    ASSERT_TRUE(graphic.CreateXFile(PLAIN_SLOT));
    CXFile* mesh = nullptr;
    ASSERT_TRUE(graphic.GetXFile(PLAIN_SLOT, &mesh));
    ASSERT_EQ(mesh->Load("dome.x", "pack"), plat::S_OK);
    world = std::make_unique<q7test::BackgroundWorld>(cache);
  }

  // One frame of the background: move pass, second pass, draw pass, render.
  void Frame() {
    world->MovePass();
    world->SecondPass();
    world->DrawPass();
    graphic.Render();
  }

  std::unique_ptr<q7test::BackgroundWorld> world;
};

TEST_F(BackgroundGlTest, SkyDomeSeenThroughTheCamera) {
  // A 4 x 4 quad 10 units ahead of the starting camera (eye at height 1, looking along +z).
  BgObjectDesc desc = q7test::ObjectDesc(BgObjectKind::SkyDome, 1, D3DXVECTOR3(0, 1, 10), D3DXVECTOR3(2, 2, 1),
                                         PLAIN_SLOT);
  desc.word[14] = 1;  // alpha blending
  world->Add(desc);
  Frame();
  const uint32_t clear = Pixel(10, 10);
  EXPECT_THAT(Pixel(320, 240), RgbNear(SKIN, 2));
  EXPECT_THAT(Pixel(320, 140), RgbNear(SKIN, 2));
  // Half of the quad's height, 2 units at 10 ahead, is 0.2 x 4.0108 of the half screen: 192 px.
  EXPECT_THAT(Pixel(320, 240 - 180), RgbNear(SKIN, 2));
  EXPECT_THAT(Pixel(320, 240 - 205), RgbNear(clear, 2));
  EXPECT_THAT(Pixel(320 + 205, 240), RgbNear(clear, 2));

  // The camera's eye moves right at once: the quad moves left on the screen.
  world->bg->QueueEyeMove(2.0f, 1.0f, 0.0f, 0);
  world->bg->QueueAtMove(2.0f, 1.0f, 1.0f, 0);
  Frame();
  EXPECT_THAT(Pixel(320 + 100, 240), RgbNear(clear, 2));
  EXPECT_THAT(Pixel(320 - 250, 240), RgbNear(SKIN, 2));
  world->bg->QueueEyeMove(0.0f, 1.0f, 0.0f, 0);
  world->bg->QueueAtMove(0.0f, 1.0f, 1.0f, 0);

  // Half faded, the quad lets the cleared frame through.
  world->bg->SetObjectAlpha(&world->args, q7test::Arguments(1, 128));
  Frame();
  const float a = 128.0f / 255.0f;
  auto mix = [&](int s, int b) { return static_cast<uint32_t>(static_cast<float>(s) * a + static_cast<float>(b) * (1 - a) + 0.5f); };
  EXPECT_THAT(Pixel(320, 240), RgbNear(mix(200, drawtest::Red(clear)) << 16 | mix(100, drawtest::Green(clear)) << 8 |
                                           mix(50, drawtest::Blue(clear)),
                                       4));

  // A quarter turn of yaw shows the quad edge on: nothing covers the centre.
  world->bg->SetObjectAlpha(&world->args, q7test::Arguments(1, 255));
  world->bg->SetObjectAngles(&world->args, q7test::FloatArguments(1, 0.0f, 1024.0f, 0.0f));
  Frame();
  EXPECT_THAT(Pixel(330, 140), RgbNear(clear, 2));
}

TEST_F(BackgroundGlTest, EndlessSceneryTilesRunPastTheCamera) {
  // Tiles 1 wide, 20 apart, facing the camera beside its line of sight at x = 3: a tile at depth d
  // covers x from 2.5 / d to 3.5 / d of 3.0081 half widths right of the centre.
  world->Add(q7test::ObjectDesc(BgObjectKind::InfinityLoop, 1, D3DXVECTOR3(3, 1, 0), D3DXVECTOR3(0.5f, 1, 1),
                                PLAIN_SLOT));
  Frame();
  const uint32_t clear = Pixel(10, 10);
  // Offset 1: the tiles at depths 21 (x 435 to 480) and 41 (379 to 402), open between them.
  EXPECT_THAT(Pixel(457, 240), RgbNear(SKIN, 2));
  EXPECT_THAT(Pixel(390, 240), RgbNear(SKIN, 2));
  EXPECT_THAT(Pixel(418, 240), RgbNear(clear, 2));
  EXPECT_THAT(Pixel(320, 240), RgbNear(clear, 2));
  // Ten frames on, offset 11: depths 11 (539 to 626) and 31 (398 to 429).
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_THAT(Pixel(457, 240), RgbNear(clear, 2));
  EXPECT_THAT(Pixel(580, 240), RgbNear(SKIN, 2));
  EXPECT_THAT(Pixel(413, 240), RgbNear(SKIN, 2));
}

}  // namespace
