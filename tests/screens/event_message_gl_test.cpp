// An event message on the OpenGL device: the line in the text colour inside its box below the
// message, fading in with the portrait, over the window.
#include <gtest/gtest.h>

#include <vector>

#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "graphics/CFontTexture.h"
#include "scenes/GameStatus.h"
#include "screens/CEventMessageTask.h"
#include "tests/graphics/GlDrawFixture.h"

namespace {

using drawtest::Blue;
using drawtest::Green;
using drawtest::Red;

class EventMessageGl : public drawtest::GlDrawTest {
 protected:
  void SetUp() override {
    GlDrawTest::SetUp();
    ASSERT_TRUE(graphic.CreateTextureObject(TEX_FONT19));
    // The system sheet: white, with the window (403) and the prompt (404) 32 x 16.
    std::vector<plat::RECT> rects(405, plat::RECT{0, 0, 32, 16});
    InstallTexture(4, 32, 16, std::vector<uint32_t>(32 * 16, 0xFFFFFFFF), rects);
    // The stage's talk picture: sprite 1 a red square of 64 pixels.
    InstallTexture(27, 64, 64, std::vector<uint32_t>(64 * 64, 0xFFFF0000),
                   {plat::RECT{0, 0, 1, 1}, plat::RECT{0, 0, 64, 64}});
    args.status = &status;
    args.keyInput = &keys;
    args.drawCache = cache;
  }

  // Green ink of the text (the window is blue, the portrait red) inside a rectangle.
  struct Ink {
    int left = 640, top = 480, count = 0, brightest = 0;
  };
  Ink TextInk(const plat::RECT& box) {
    const std::vector<uint32_t> shown = Pixels(box);
    Ink ink;
    const int width = box.right - box.left;
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
      const uint32_t c = shown[static_cast<size_t>(i)];
      if (Green(c) < 24 || Red(c) > Green(c)) continue;
      ++ink.count;
      ink.left = std::min(ink.left, box.left + i % width);
      ink.top = std::min(ink.top, box.top + i / width);
      ink.brightest = std::max(ink.brightest, Green(c));
    }
    return ink;
  }

  GameStatus status;
  Ckeyinput keys;
  FrameArgs args;
};

TEST_F(EventMessageGl, TheLineFadesInInsideItsBoxBesideThePortrait) {
  status.character = 0;
  EventMessageParams params;
  params.x = 320.0f;
  params.y = 100.0f;
  params.textColor = 0x00FF00;
  params.messageId = 3;
  CEventMessage message(params, &args);
  const auto render = [&] { RenderFrame([&](CDrawCache&) { message.Draw(&args); }); };

  // The text box: 512 x 96 around (320, 284); the text starts at its top-left corner.
  const plat::RECT box{64, 236, 576, 332};
  message.Move(&args);
  render();
  const Ink faint = TextInk(box);
  const int faintPortrait = Red(Pixel(384, 100));
  for (int i = 0; i < 16; ++i) message.Move(&args);
  ASSERT_EQ(message.alpha, 255);
  render();
  const Ink full = TextInk(box);
  ASSERT_GT(full.count, 100) << "the line is drawn";
  EXPECT_GE(full.left, 64);
  EXPECT_LT(full.left, 64 + 19);
  EXPECT_GE(full.top, 236);
  EXPECT_LT(full.top, 236 + 19);
  EXPECT_GT(full.brightest, 200);
  EXPECT_LT(faint.brightest, 60) << "alpha 15 on the first frame";
  // Nothing of the text outside its box, left of it or above it.
  EXPECT_EQ(TextInk(plat::RECT{0, 200, 64, 332}).count, 0);
  EXPECT_EQ(TextInk(plat::RECT{64, 180, 576, 236}).count, 0);

  // The portrait right of the centre fades in with the text; the window is blue below it.
  EXPECT_LT(faintPortrait, 40);
  EXPECT_GT(Red(Pixel(384, 100)), 240);
  EXPECT_EQ(Red(Pixel(320 - 64, 100)), 0);
  const uint32_t window = Pixel(150, 200);
  EXPECT_GT(Blue(window), 40);
  EXPECT_EQ(Red(window), 0);
}

}  // namespace
