// Models drawn on the OpenGL device: each ModelBlend over a known background, the colour and
// opacity of a model command and untextured subsets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

#include "graphics/CXFile.h"
#include "platform/gfx/D3DXMath.h"
#include "tests/graphics/GlDrawFixture.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/XFileWriter.h"

namespace {

using drawtest::RgbNear;

constexpr int BACKGROUND = 3;
constexpr int PLAIN_SLOT = 3;  // X-file slot drawn without fog or light
constexpr uint32_t BACK = 0xFF2850A0;    // (40, 80, 160)
constexpr uint32_t TEXEL = 0x80C86432;   // (200, 100, 50) at alpha 128

class ModelDrawGlTest : public drawtest::GlDrawTest {
 protected:
  void SetUp() override {
    GlDrawTest::SetUp();
    InstallSolid(BACKGROUND, 16, 16, BACK);
    ASSERT_TRUE(WritePng(dir.File("skin.png"), 4, 4, std::vector<uint32_t>(16, TEXEL), true));
  }

  CXFile* LoadQuad(const XMaterialDesc& material) {
    EXPECT_TRUE(WriteXFileText(dir.File("quad.x"), XQuad(1.0f, material)));
    EXPECT_TRUE(graphic.CreateXFile(PLAIN_SLOT));
    CXFile* mesh = nullptr;
    EXPECT_TRUE(graphic.GetXFile(PLAIN_SLOT, &mesh));
    EXPECT_EQ(mesh->Load("quad.x", "pack"), plat::S_OK);
    return mesh;
  }

  // The quad five units ahead of the camera: it covers the middle of the screen.
  static ModelItem Model(int32_t blend, uint8_t alpha = 255, uint32_t color = 0) {
    ModelItem item{};
    item.layer = 0;
    plat::D3DXMATRIX view, projection, world;
    plat::D3DXMatrixIdentity(&view);
    plat::D3DXMatrixPerspectiveFovLH(&projection, std::numbers::pi_v<float> / 2.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    plat::D3DXMatrixTranslation(&world, 0.0f, 0.0f, 5.0f);
    item.view = view;
    item.projection = projection;
    item.world = world;
    item.alpha = alpha;
    item.xfileSlot = PLAIN_SLOT;
    item.blend = blend;
    item.color = color;
    return item;
  }

  // Background over the whole screen in layer 0, then the model.
  void DrawOverBackground(const ModelItem& model) {
    RenderFrame([&](CDrawCache& draw) {
      SpriteItem back = Item(BACKGROUND, 0, 320.0f, 240.0f, 0);
      back.scaleX = 40.0f;
      back.scaleY = 30.0f;
      draw.AddSprite(back, DRAW_SPRITE);
      draw.AddModel(model, DRAW_MODEL);
    });
  }
};

TEST_F(ModelDrawGlTest, EachModelBlendOverTheBackground) {
  XMaterialDesc skin;
  skin.hasTexture = true;
  skin.texture = "skin.png";
  LoadQuad(skin);
  // Texel S = (200, 100, 50), a = 128/255, background B = (40, 80, 160).
  const struct {
    int32_t blend;
    uint32_t expected;
  } cases[] = {
      {0, 0xC86432},  // S
      {1, 0x785A69},  // S a + B (1 - a)
      {2, 0x8C82B9},  // S a + B
      {3, 0x093181},  // B (1 - S)
      {4, 0x1F1F1F},  // B S
      {5, 0xA94513},  // S (1 - B)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blend);
    DrawOverBackground(Model(c.blend));
    EXPECT_THAT(Pixel(320, 240), RgbNear(c.expected, 3));
    EXPECT_EQ(Pixel(100, 100) & 0xFFFFFF, BACK & 0xFFFFFF);  // outside the quad
  }
}

TEST_F(ModelDrawGlTest, ColourBrightensAndAlphaScalesTheModel) {
  XMaterialDesc skin;
  skin.hasTexture = true;
  skin.texture = "skin.png";
  LoadQuad(skin);
  // Alpha 128 and 32 on every channel: (S + 32) at a = 128/255 x 128/255 over B.
  DrawOverBackground(Model(1, 128, 0x202020));
  const float a = 128.0f / 255.0f * 128.0f / 255.0f;
  auto mix = [&](int s, int b) { return static_cast<uint32_t>(static_cast<float>(s + 32) * a + static_cast<float>(b) * (1 - a) + 0.5f); };
  EXPECT_THAT(Pixel(320, 240), RgbNear(mix(200, 40) << 16 | mix(100, 80) << 8 | mix(50, 160), 4));
}

TEST_F(ModelDrawGlTest, UntexturedSubsetsDrawWithStageZeroEmpty) {
  LoadQuad(XMaterialDesc{});
  DrawOverBackground(Model(0));
  EXPECT_THAT(Pixel(320, 240), RgbNear(0xFFFFFF, 1));
}

}  // namespace
