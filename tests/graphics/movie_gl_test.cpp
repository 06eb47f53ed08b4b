// Movies on the OpenGL device: the pictures of generated MPEG files reach the movie texture and
// the presented frames while the test thread renders nothing itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "core/Log.h"
#include "graphics/CMovieTexture.h"
#include "platform/clock/Clock.h"
#include "platform/fs/Fs.h"
#include "platform/gfx/Context.h"
#include "tests/graphics/GlDrawFixture.h"
#include "tests/graphics/movie_fixtures.h"

namespace {

using drawtest::RgbNear;
using movietest::GraphStopped;
using movietest::MakeMovie;
using movietest::Solid;
using movietest::TwoColours;
using movietest::WaitFor;

constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t BLUE = 0x0000FF;
constexpr int TOLERANCE = 24;

bool Near(uint32_t argb, uint32_t rgb) { return ::testing::Value(argb, RgbNear(rgb, TOLERANCE)); }

class MovieGlTest : public drawtest::GlDrawTest {
 protected:
  void SetUp() override {
    drawtest::GlDrawTest::SetUp();
    ASSERT_TRUE(graphic.CreateTextureObject(TEX_MOVTEX));
    movie = dynamic_cast<CMovieTexture*>(graphic.TextureAt(TEX_MOVTEX));
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(movie->texture, nullptr);
    // Sprite number 0 of the movie slot (its top-left 192 x 144) centred on the screen.
    cache->Clear();
    cache->AddSprite(Item(TEX_MOVTEX, 1, 320, 240, 0), DRAW_SPRITE);
  }

  void TearDown() override {
    if (movie) movie->ReleaseGraph();
    drawtest::GlDrawTest::TearDown();
  }

  // Opens a file of the test folder and waits until the load thread has rendered it.
  void OpenAndLoad(const std::string& file) {
    ASSERT_TRUE(movie->Open(file));
    ASSERT_TRUE(WaitFor([&] { return movie->loaded != 0; }));
  }

  // A pixel of the movie texture.
  uint32_t TexturePixel(int x, int y) {
    plat::Surface* level = nullptr;
    movie->texture->GetSurfaceLevel(0, &level);
    uint32_t out = 0;
    EXPECT_TRUE(plat::SUCCEEDED(graphic.device->ReadPixels(level, plat::RECT{x, y, x + 1, y + 1}, &out)));
    level->Release();
    // The test thread then waits without drawing, as the main loop does while a movie plays.
    plat::LetGoOfContext(graphic.device);
    return out;
  }
  // The centre of the last presented frame, where the movie sprite is drawn.
  uint32_t ShownPixel() {
    const uint32_t out = Pixel(320, 240);
    plat::LetGoOfContext(graphic.device);
    return out;
  }

  CMovieTexture* movie = nullptr;
};

TEST_F(MovieGlTest, PicturesLandUnscaledInTheTopLeftAndArePresented) {
  MakeMovie(dir.File("red.mpg"), Solid("red", 192, 144, 3));
  OpenAndLoad("red.mpg");
  // The load thread set the flag and ended well.
  ASSERT_TRUE(WaitFor([&] { return !movie->loadThread->IsRunning(); }));
  EXPECT_EQ(movie->loadThread->ExitCode(), 0u);
  EXPECT_EQ(movie->playing, 0);
  ASSERT_EQ(movie->Play(false), plat::S_OK);
  EXPECT_EQ(movie->playing, 1);
  // The presenter thread renders the frame: the sprite of slot 1 shows the movie.
  ASSERT_TRUE(WaitFor([&] { return Near(ShownPixel(), RED); }));
  EXPECT_THAT(TexturePixel(0, 0), RgbNear(RED, TOLERANCE));
  EXPECT_THAT(TexturePixel(191, 143), RgbNear(RED, TOLERANCE));
  EXPECT_FALSE(Near(TexturePixel(192, 0), RED));
  EXPECT_FALSE(Near(TexturePixel(0, 144), RED));
  // Outside the sprite the frame is the cleared back buffer.
  EXPECT_EQ(Pixel(100, 100) & 0xFFFFFF, 0u);
  EXPECT_EQ(movie->Stop(), plat::S_OK);
  EXPECT_EQ(movie->playing, 0);
  EXPECT_TRUE(GraphStopped(*movie));
  EXPECT_EQ(movie->loaded, 1);  // stopped, still loaded
}

TEST_F(MovieGlTest, VideoLargerThanTheTextureShowsItsTopLeftPart) {
  // 1280 x 720, wider and taller than the movie texture: red in its top-left 1024 x 512, blue
  // around it.
  MakeMovie(dir.File("big.mpg"), "color=c=blue:s=1280x720:r=25:d=0.6,drawbox=x=0:y=0:w=1024:h=512:color=red:t=fill");
  plat::D3DSURFACE_DESC desc{};
  movie->texture->GetLevelDesc(0, &desc);
  ASSERT_LT(desc.Width, 1280u);
  OpenAndLoad("big.mpg");
  const std::string logBefore = q7test::ReadFile(dir.File(LOG_FILE_NAME));
  ASSERT_EQ(movie->Play(false), plat::S_OK);
  ASSERT_TRUE(WaitFor([&] { return Near(TexturePixel(1000, 500), RED); }));
  EXPECT_THAT(TexturePixel(10, 10), RgbNear(RED, TOLERANCE));
  ASSERT_TRUE(WaitFor([&] { return GraphStopped(*movie); }));
  EXPECT_EQ(q7test::ReadFile(dir.File(LOG_FILE_NAME)), logBefore);  // nothing logged per frame
}

TEST_F(MovieGlTest, TheEndStopsOrRewinds) {
  MakeMovie(dir.File("twice.mpg"), TwoColours("red", "blue", 0.4));
  struct Case {
    bool loop;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.loop);
    OpenAndLoad("twice.mpg");
    ASSERT_EQ(movie->Play(c.loop), plat::S_OK);
    ASSERT_TRUE(WaitFor([&] { return Near(TexturePixel(10, 10), RED); }));
    ASSERT_TRUE(WaitFor([&] { return Near(TexturePixel(10, 10), BLUE); }));
    if (c.loop) {
      // Rewound at the end: red again, and the graph keeps running.
      ASSERT_TRUE(WaitFor([&] { return Near(TexturePixel(10, 10), RED); }));
      EXPECT_FALSE(GraphStopped(*movie));
    } else {
      // Stopped at the end on the last picture; the flag stays until the game stops the movie.
      ASSERT_TRUE(WaitFor([&] { return GraphStopped(*movie); }));
      EXPECT_EQ(movie->playing, 1);
      EXPECT_THAT(TexturePixel(10, 10), RgbNear(BLUE, TOLERANCE));
      // Started again at its end, looping: the end comes at once and rewinds it.
      ASSERT_EQ(movie->Play(true), plat::S_OK);
      ASSERT_TRUE(WaitFor([&] { return Near(TexturePixel(10, 10), RED); }));
    }
    EXPECT_EQ(movie->Stop(), plat::S_OK);
    EXPECT_EQ(movie->playing, 0);
  }
}

TEST_F(MovieGlTest, MovieWithASoundTrackPlaysLoopsAndStops) {
  MakeMovie(dir.File("tone.mpg"), Solid("red", 192, 144, 0.5), "sine=frequency=440:duration=0.5");
  OpenAndLoad("tone.mpg");
  ASSERT_EQ(movie->Play(true), plat::S_OK);
  ASSERT_TRUE(WaitFor([&] { return Near(TexturePixel(10, 10), RED); }));
  // Rewound at the end: the position comes back below where it was.
  plat::REFERENCE_TIME furthest = 0;
  ASSERT_TRUE(WaitFor([&] {
    plat::REFERENCE_TIME now = 0;
    movie->mediaSeeking->GetPositions(&now, nullptr);
    furthest = std::max(furthest, now);
    return furthest >= 4000000 && now < 2000000;
  }));
  EXPECT_EQ(movie->Stop(), plat::S_OK);
  EXPECT_TRUE(GraphStopped(*movie));
}

TEST_F(MovieGlTest, OpeningAnotherMovieWhilePlayingReplacesTheGraph) {
  MakeMovie(dir.File("red.mpg"), Solid("red", 192, 144, 3));
  ASSERT_TRUE(plat::CreateDirectory(dir.File("Mov")));
  MakeMovie(dir.File("Mov/BLUE.mpg"), Solid("blue", 640, 480, 3));
  OpenAndLoad("red.mpg");
  ASSERT_EQ(movie->Play(true), plat::S_OK);
  ASSERT_TRUE(WaitFor([&] { return Near(TexturePixel(10, 10), RED); }));
  // Opened while the first one runs: its graph is stopped and taken down with its threads.
  OpenAndLoad("mov\\blue.mpg");
  ASSERT_EQ(movie->Play(false), plat::S_OK);
  // A 640 x 480 movie fills sprite number 2's rectangle.
  ASSERT_TRUE(WaitFor([&] { return Near(TexturePixel(639, 479), BLUE); }));
  EXPECT_FALSE(Near(TexturePixel(640, 0), BLUE));
  movie->Stop();
}

TEST_F(MovieGlTest, MainLoopAndPresenterContendWithoutDeadlock) {
  MakeMovie(dir.File("loop.mpg"), TwoColours("red", "blue", 0.2));
  OpenAndLoad("loop.mpg");
  ASSERT_EQ(movie->Play(true), plat::S_OK);
  // Frames of the main loop while the movie plays: the cache is emptied and refilled under the
  // render lock; now and then the script stops, reopens and restarts the movie.
  for (int frame = 0; frame < 300; ++frame) {
    {
      std::lock_guard guard(graphic.renderLock);
      cache->Clear();
      cache->AddSprite(Item(TEX_MOVTEX, 1, 320, 240, 0), DRAW_SPRITE);
    }
    if (frame % 60 == 59) {
      movie->Stop();
      OpenAndLoad("loop.mpg");
      movie->Play(true);
    }
    if (frame % 25 == 0) Pixel(320, 240);  // a device call of this thread
    plat::Sleep(1);
  }
  EXPECT_TRUE(WaitFor([&] { return Near(ShownPixel(), RED) || Near(ShownPixel(), BLUE); }));
  EXPECT_EQ(movie->Stop(), plat::S_OK);
  EXPECT_EQ(movie->ReleaseGraph(), plat::S_OK);
}

TEST_F(MovieGlTest, DeviceResetResumesThePlayingMovie) {
  MakeMovie(dir.File("twice.mpg"), TwoColours("red", "blue", 1.0));
  OpenAndLoad("twice.mpg");
  ASSERT_EQ(movie->Play(false), plat::S_OK);
  // A few pictures into the blue second.
  ASSERT_TRUE(WaitFor([&] {
    plat::REFERENCE_TIME now = 0;
    return plat::SUCCEEDED(movie->mediaSeeking->GetPositions(&now, nullptr)) && now >= 11000000;
  }));
  movie->OnLostDevice();
  EXPECT_EQ(movie->texture, nullptr);
  EXPECT_EQ(movie->graph, nullptr);
  const int64_t saved = movie->savedPosition;
  EXPECT_GE(saved, 11000000);
  movie->OnResetDevice();
  ASSERT_NE(movie->texture, nullptr);
  EXPECT_EQ(movie->loaded, 1);
  EXPECT_EQ(movie->playing, 1);
  // Resumed where it was, in the blue half.
  ASSERT_TRUE(WaitFor([&] { return Near(TexturePixel(10, 10), BLUE); }));
  plat::REFERENCE_TIME position = 0;
  ASSERT_EQ(movie->mediaSeeking->GetPositions(&position, nullptr), plat::S_OK);
  EXPECT_GE(position, saved);
  movie->Stop();
}

}  // namespace
