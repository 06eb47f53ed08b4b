// The pause menu as the player sees it: its rows drawn over the frozen stage by the OpenGL device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "core/RunGame.h"
#include "scenes/GameStatus.h"
#include "screens/CPauseTask.h"
#include "sound/CSoundManager.h"
#include "tests/graphics/GlDrawFixture.h"

namespace {

using drawtest::RgbNear;

constexpr int STAGE_SLOT = 6;
// White at alpha 128 over this colour gives the 0x8FA0BF expected below: for red, 32 + (255 - 32)
// * 128 / 255 is about 144, within the tolerance of 3 around 0x8F.
constexpr uint32_t STAGE_RGB = 0x204080;

// Draws the whole screen in one colour on layer 0 and counts its moves.
class StagePicture : public CTaskControlBase {
 public:
  void Move(FrameArgs*) override { ++moves; }
  void Draw(FrameArgs* args) override {
    SpriteItem item;
    item.textureSlot = STAGE_SLOT;
    item.x = 320.0f;
    item.y = 240.0f;
    // Twenty times the 32 pixel texture is 640 pixels, so the square centred at (320, 240) covers
    // a 640 by 480 screen.
    item.scaleX = item.scaleY = 20.0f;
    item.scaleZ = 1.0f;
    item.alpha = 255;
    item.color = 0xFFFFFF;
    args->drawCache->AddSprite(item, DRAW_SPRITE);
  }
  int moves = 0;
};

class PauseGlTest : public drawtest::GlDrawTest {
 protected:
  void SetUp() override {
    drawtest::GlDrawTest::SetUp();
    // Every glyph of the sheet is the same white square.
    InstallTexture(4, 32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFF),
                   std::vector<plat::RECT>(128, plat::RECT{0, 0, 32, 32}));
    // STAGE_RGB has no alpha bits, so full alpha is added to make the texture opaque.
    InstallSolid(STAGE_SLOT, 32, 32, 0xFF000000 | STAGE_RGB);
    args.controller = &controller;
    args.drawCache = cache;
    args.graphic = &graphic;
    args.keyInput = &keys;
    args.sound = &sound;
    args.status = &status;
  }

  // The move passes run before the draw, so a key given here already shows in the pixels read
  // after the same call.
  void Frame(KeyBits word) {
    keys.keyWord = word;
    RunMovePasses(args, controller, status, 0);
    RenderFrame([&](CDrawCache&) { RunDrawPass(args, controller); });
  }

  CTaskController controller;
  GameStatus status;
  Ckeyinput keys;
  CSoundManager sound{nullptr};
  FrameArgs args;
};

TEST_F(PauseGlTest, TheChosenRowShowsFullyOverTheFrozenStage) {
  auto* stage = new StagePicture;
  controller.AddTask(PRI_STAGE, stage);
  controller.AddTask(PRI_OVERLAY, new CPauseTask(PauseParams{}, &args));
  // Two frames open the menu; the third is the first in which it runs with its rows up.
  for (int i = 0; i < 3; ++i) Frame(0);
  EXPECT_EQ(stage->moves, 0);
  EXPECT_THAT(Pixel(314, 192), RgbNear(0xFFFFFF, 2)) << "\"CONTINUE GAME\" chosen";
  EXPECT_THAT(Pixel(314, 216), RgbNear(0x8FA0BF, 3)) << "\"RESTART GAME\" at half alpha";
  EXPECT_THAT(Pixel(314, 240), RgbNear(0x8FA0BF, 3));
  EXPECT_THAT(Pixel(314, 300), RgbNear(STAGE_RGB, 0)) << "the stage below the menu";
  // Glyphs stand 18 pixels apart. The 13 characters of "CONTINUE GAME" end at index 12, x = 530;
  // in the "QUIT" row index 4, x = 386, lies past the text.
  EXPECT_THAT(Pixel(314 + 18 * 12, 192), RgbNear(0xFFFFFF, 2)) << "the last glyph of the longest row";
  EXPECT_THAT(Pixel(314 + 18 * 4, 240), RgbNear(STAGE_RGB, 0)) << "\"QUIT\" has four glyphs";

  // The cursor does not wait out the 20 frames that decide needs, so one frame with the key is
  // enough.
  Frame(KEY_DOWN);
  EXPECT_THAT(Pixel(314, 192), RgbNear(0x8FA0BF, 3));
  EXPECT_THAT(Pixel(314, 216), RgbNear(0xFFFFFF, 2));
}

}  // namespace
