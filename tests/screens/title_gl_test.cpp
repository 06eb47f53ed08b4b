// The title menu as the player sees it: its items and texts drawn from the title's second
// picture, loaded from a PNG and a rect file, by the OpenGL device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/RunGame.h"
#include "graphics/CMovieTexture.h"
#include "platform/fs/Fs.h"
#include "platform/msgbox/MessageBox.h"
#include "screens/CTitleTask.h"
#include "tests/graphics/GlDrawFixture.h"
#include "tests/graphics/movie_fixtures.h"
#include "tests/screens/title_world.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/RectWriter.h"

namespace {

using drawtest::RgbNear;

constexpr uint32_t PLAIN_RGB = 0x606060;
constexpr uint32_t LIT_RGB = 0xFFE000;
constexpr uint32_t GLYPH_RGB = 0xFFFFFF;

class TitleGlTest : public drawtest::GlDrawTest {
 protected:
  void SetUp() override {
    drawtest::GlDrawTest::SetUp();
    plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
    // Three 16 x 16 squares side by side: plain, lit, and the one glyph of every text.
    std::vector<uint32_t> pixels(48 * 16);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 48; ++x)
        pixels[y * 48 + x] = 0xFF000000 | (x < 16 ? PLAIN_RGB : x < 32 ? LIT_RGB : GLYPH_RGB);
    ASSERT_TRUE(WritePng("title01.png", 48, 16, pixels, true));
    std::vector<plat::RECT> rects(143, plat::RECT{32, 0, 48, 16});
    rects[1] = plat::RECT{0, 0, 16, 16};
    rects[2] = plat::RECT{16, 0, 32, 16};
    ASSERT_TRUE(WriteRectList("title01.rct", rects));
    ASSERT_TRUE(graphic.CreateTextureObject(29));
    CTextureBase* sheet = graphic.TextureAt(29);
    ASSERT_TRUE(sheet->Load("title01.png", "pak"));
    ASSERT_TRUE(sheet->LoadRect("title01.rct", "pak"));
    world.args.graphic = &graphic;
    world.args.drawCache = cache;
  }

  void Frame(KeyBits keys = 0) {
    world.keyInput.keyWord = keys;
    RunMovePasses(world.args, world.controller, world.status, 0);
    RenderFrame([&](CDrawCache&) { RunDrawPass(world.args, world.controller); });
  }

  titletest::TitleWorld world;
};

TEST_F(TitleGlTest, TheCursorLightsOneItemOfTheColumn) {
  world.Add(new CTitleTask(TitleParams{}, &world.args), PRI_HUD);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_THAT(Pixel(528, 348), RgbNear(LIT_RGB, 2)) << "game start chosen";
  EXPECT_THAT(Pixel(528, 388), RgbNear(PLAIN_RGB, 2)) << "ranking";
  EXPECT_THAT(Pixel(528, 428), RgbNear(PLAIN_RGB, 2)) << "exit";
  const uint32_t background = Pixel(600, 300);
  EXPECT_EQ(Pixel(528, 368), background) << "stage select is locked";
  EXPECT_THAT(Pixel(16, 20), RgbNear(GLYPH_RGB, 8)) << "the version line";

  Frame(KEY_DOWN);
  EXPECT_THAT(Pixel(528, 348), RgbNear(PLAIN_RGB, 2));
  EXPECT_THAT(Pixel(528, 388), RgbNear(LIT_RGB, 2)) << "down skips the locked row";
}

// The second visit of a run plays the opening movie; the menu appears once the movie has loaded.
TEST_F(TitleGlTest, TheMenuComesOnceTheOpeningMovieHasLoaded) {
  ASSERT_TRUE(plat::CreateDirectory(world.dir.File("mov")));
  movietest::MakeMovie(world.dir.File("mov/op.mpg"), movietest::Solid("red", 192, 144, 1));
  CMovieTexture* movie = world.InstallMovie();
  world.status.titleEntryCount = 0;
  auto* title = world.Add(new CTitleTask(TitleParams{}, &world.args), PRI_HUD);
  for (int i = 0; i < 2; ++i) Frame();
  ASSERT_TRUE(movietest::WaitFor([&] {
    Frame();
    return title->state == &CTitleTask::RunMenu;
  })) << q7test::ReadFile(world.dir.File("KST2.LOG"));
  EXPECT_EQ(movie->loaded, 1);
  EXPECT_EQ(movie->path, "mov\\op.mpg");
  Frame();
  EXPECT_THAT(Pixel(528, 348), RgbNear(LIT_RGB, 2)) << "game start chosen";
}

}  // namespace
