// The meshes that samplemeshes writes, drawn on the OpenGL device with the stage camera: a sky dome
// seen from inside and a ground seen from above face the camera (the device culls the others) and
// show the colours of their palette pictures.
#include <cstdlib>
#include <string>

#include "graphics/CXFile.h"
#include "platform/gfx/D3DXMath.h"
#include "tests/graphics/GlDrawFixture.h"

namespace {

using drawtest::Blue;
using drawtest::Green;
using drawtest::Red;

constexpr int PLAIN_SLOT = 3;  // X-file slot drawn without fog or light

class SampleMeshesGlTest : public drawtest::GlDrawTest {
 protected:
  void SetUp() override {
    GlDrawTest::SetUp();
    ASSERT_EQ(std::system((std::string(Q7_TOOLS_DIR) + "/samplemeshes " + dir.path()).c_str()), 0);
  }

  // Renders the mesh alone with the stage's starting camera, moved by (0, dy, dz).
  void Render(const std::string& file, float dy, float dz) {
    ASSERT_TRUE(graphic.CreateXFile(PLAIN_SLOT));
    CXFile* mesh = nullptr;
    ASSERT_TRUE(graphic.GetXFile(PLAIN_SLOT, &mesh));
    ASSERT_EQ(mesh->Load(file, "pak"), plat::S_OK);
    ModelItem item{};
    const plat::D3DXVECTOR3 eye{0.0f, 1.0f, -0.01f}, at{0.0f, 1.0f, 1.0f}, up{0.0f, 50.0f, 0.0001f};
    plat::D3DXMATRIX view, projection, world;
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    plat::D3DXMatrixPerspectiveFovLH(&projection, 0.48869219f, 1.3333334f, 1.0f, 2000.0f);
    plat::D3DXMatrixTranslation(&world, 0.0f, dy, dz);
    item.view = view;
    item.projection = projection;
    item.world = world;
    item.alpha = 255;
    item.xfileSlot = PLAIN_SLOT;
    RenderFrame([&](CDrawCache& draw) { draw.AddModel(item, DRAW_MODEL); });
  }
};

TEST_F(SampleMeshesGlTest, SkyDomeSurroundsTheCamera) {
  Render("st1_glb0.x", 0.0f, 0.0f);
  // Blue bands all over the view, no empty (black) pixel.
  for (int y : {10, 120, 240, 360, 470}) {
    const uint32_t c = Pixel(320, y);
    EXPECT_GT(Blue(c), 150) << y;
    EXPECT_GE(Blue(c), Red(c)) << y;
  }
}

TEST_F(SampleMeshesGlTest, GroundLiesBelowTheHorizon) {
  // One tile of the forest ground, 10 to 30 ahead and 3 below the eye: green in the lower part of
  // the view, nothing above the horizon.
  Render("st4_glb1.x", -2.0f, 20.0f);
  const uint32_t below = Pixel(320, 440);
  EXPECT_GT(Green(below), Red(below) + 40);
  EXPECT_GT(Green(below), Blue(below) + 40);
  const uint32_t above = Pixel(320, 100);
  EXPECT_EQ(Red(above) + Green(above) + Blue(above), 0);
}

}  // namespace
