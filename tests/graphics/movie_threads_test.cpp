// The movie threads against the main thread, on the recording device: the main loop's frames while
// the presenter renders, a scene change while the presenter draws sprites of the slots it empties,
// and Opens that follow each other at once.
#include <gtest/gtest.h>

#include <mutex>

#include "core/CTaskControlBase.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "core/RunGame.h"
#include "graphics/CDrawCache.h"
#include "graphics/CMovieTexture.h"
#include "graphics/CTextureBase.h"
#include "platform/clock/Clock.h"
#include "tests/graphics/device_support.h"
#include "tests/graphics/movie_fixtures.h"

namespace {

using movietest::MakeMovie;
using movietest::Solid;
using movietest::WaitFor;

SpriteItem SpriteOf(int slot) {
  SpriteItem item{};
  item.layer = 1;
  item.x = 320.0f;
  item.y = 240.0f;
  item.textureSlot = static_cast<uint16_t>(slot);
  item.scaleX = item.scaleY = item.scaleZ = 1.0f;
  item.alpha = 255;
  item.color = 0xFFFFFF;
  return item;
}

// Draws the movie's sprite in every draw pass.
class MovieSpriteTask : public CTaskControlBase {
 public:
  void Draw(FrameArgs* args) override { args->drawCache->AddSprite(SpriteOf(TEX_MOVTEX), DRAW_SPRITE); }
};

class MovieThreadsTest : public devicetest::RecordingTest {
 protected:
  void SetUp() override {
    devicetest::RecordingTest::SetUp();
    ASSERT_TRUE(CreateWindowed(graphic));
    ASSERT_TRUE(graphic.CreateTextureObject(TEX_RENDTEX));
    ASSERT_TRUE(graphic.CreateTextureObject(TEX_MOVTEX));
    movie = dynamic_cast<CMovieTexture*>(graphic.TextureAt(TEX_MOVTEX));
    ASSERT_NE(movie, nullptr);
  }
  void TearDown() override {
    if (movie) movie->ReleaseGraph();
    devicetest::RecordingTest::TearDown();
  }

  // Slot 0 as the data-load thread leaves it: a texture with one rectangle.
  void FillSlotZero() {
    ASSERT_TRUE(graphic.CreateTextureObject(0));
    CTextureBase* sheet = graphic.TextureAt(0);
    ASSERT_TRUE(plat::SUCCEEDED(graphic.device->CreateTexture(64, 64, 1, 0, plat::D3DFMT_A8R8G8B8,
                                                              plat::D3DPOOL_MANAGED, &sheet->texture)));
    sheet->imageInfo.Width = sheet->imageInfo.Height = 64;
    sheet->rects = {plat::RECT{0, 0, 32, 32}};
  }

  CGraphic graphic;
  CMovieTexture* movie = nullptr;
};

TEST_F(MovieThreadsTest, MainLoopFramesWhileTheMoviePresents) {
  MakeMovie(dir.File("loop.mpg"), Solid("red", 192, 144, 0.4));
  ASSERT_TRUE(movie->Open("loop.mpg"));
  ASSERT_TRUE(WaitFor([&] { return movie->loaded != 0; }));
  ASSERT_EQ(movie->Play(true), plat::S_OK);
  CTaskController controller;
  FrameArgs args;
  args.controller = &controller;
  args.graphic = &graphic;
  args.drawCache = graphic.drawCache.get();
  controller.AddTask(PRI_HUD, new MovieSpriteTask());
  recorder->ClearCalls();
  for (int frame = 0; frame < 300; ++frame) {
    // The main loop's steps around the render it leaves to the presenter: the draw pass, the
    // after-image switch, the cache of a frame that drawhalf skips, the last present's result.
    RefillDrawCache(args, controller, graphic);
    graphic.afterImageFlags = frame % 4 < 2 ? 1 : 0;
    if (frame % 2 == 1) ClearDrawCache(graphic);
    EXPECT_EQ(graphic.lastPresentResult, 0);
    plat::Sleep(1);  // the loop's idle wait
  }
  // The presenter renders meanwhile; on a busy machine its first frame may come after the loop's.
  EXPECT_TRUE(WaitFor([&] { return !recorder->CallsStartingWith("Present").empty(); }));
  EXPECT_EQ(movie->Stop(), plat::S_OK);
}

TEST_F(MovieThreadsTest, SceneChangeWhileTheMoviePresentsSpritesOfTheReleasedSlots) {
  MakeMovie(dir.File("loop.mpg"), Solid("red", 192, 144, 0.4));
  ASSERT_TRUE(movie->Open("loop.mpg"));
  ASSERT_TRUE(WaitFor([&] { return movie->loaded != 0; }));
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    FillSlotZero();
    {
      // The draw pass of a frame while the movie plays.
      std::lock_guard guard(graphic.renderLock);
      graphic.drawCache->Clear();
      for (int i = 0; i < 400; ++i) graphic.drawCache->AddSprite(SpriteOf(0), DRAW_SPRITE);
      graphic.drawCache->AddSprite(SpriteOf(TEX_MOVTEX), DRAW_SPRITE);
    }
    recorder->ClearCalls();
    ASSERT_EQ(movie->Play(true), plat::S_OK);
    // The scene changes while the presenter draws those sprites (it holds the render lock).
    ASSERT_TRUE(WaitFor([&] {
      if (!graphic.renderLock.TryEnter()) return true;
      graphic.renderLock.Leave();
      return false;
    }));
    ASSERT_TRUE(graphic.ReleaseManagedTextures());
    EXPECT_EQ(movie->playing, 0);
    EXPECT_EQ(graphic.TextureAt(0), nullptr);
    EXPECT_EQ(graphic.TextureAt(TEX_MOVTEX), movie);  // stopped, kept
    EXPECT_EQ(movie->loaded, 1);
  }
}

TEST_F(MovieThreadsTest, OpensInQuickSuccessionLoadTheLastFile) {
  // Names longer than a short string's inner buffer: each Open replaces the path's storage.
  MakeMovie(dir.File("the_first_movie_of_two.mpg"), Solid("red", 192, 144, 0.2));
  MakeMovie(dir.File("the_second_movie_of_two.mpg"), Solid("blue", 192, 144, 0.2));
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(movie->Open("the_first_movie_of_two.mpg"));
    ASSERT_TRUE(movie->Open("the_second_movie_of_two.mpg"));
    ASSERT_TRUE(WaitFor([&] { return !movie->loadThread->IsRunning(); }));
    EXPECT_EQ(movie->loadThread->ExitCode(), 0u);
    EXPECT_EQ(movie->loaded, 1);
    EXPECT_EQ(movie->path, "the_second_movie_of_two.mpg");
  }
}

}  // namespace
