// Full screen on an X server without a window manager whose screen is not 640 x 480: the game
// window covers the screen and shows the whole title picture, scaled to the screen's height and
// centred between black bars.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/clock/Clock.h"
#include "tests/e2e/XPlayer.h"

namespace {

using q7test::XPlayer;

const std::string titleLoaded = "テクスチャオブジェクト29の作成に成功しました";

bool Same(const plat::RECT& a, const plat::RECT& b, int slack) {
  return std::abs(a.left - b.left) <= slack && std::abs(a.top - b.top) <= slack &&
         std::abs(a.right - b.right) <= slack && std::abs(a.bottom - b.bottom) <= slack;
}

// The lit part of the title once two screenshots of the window in a row agree on it.
plat::RECT SettledTitle(XPlayer& game) {
  plat::RECT last{0, 0, 0, 0};
  for (int shot = 0; shot < 200; ++shot) {
    const plat::RECT now = q7test::LitBounds(game.Screenshot());
    if (now.right > now.left && Same(now, last, 0)) return now;
    last = now;
    plat::Sleep(100);
  }
  return last;
}

TEST(FullScreenE2e, TheWholeTitleIsScaledIntoTheLetterbox) {
  // Where the title's lit part lies in the 640 x 480 picture.
  plat::RECT picture;
  {
    XPlayer game;
    ASSERT_TRUE(game.StartWindowed()) << game.Errors();
    ASSERT_TRUE(game.WaitLog(titleLoaded, 1, 20000)) << game.Errors();
    picture = SettledTitle(game);
    ASSERT_GT(picture.right - picture.left, 320) << "no title picture";
  }
  // A 1280 x 1024 screen: the picture is scaled by 2 to 1280 x 960, with bars of 32 rows above and below.
  XPlayer game("1280x1024");
  ASSERT_TRUE(game.StartFullScreen()) << game.Errors();
  ASSERT_TRUE(game.WaitLog(titleLoaded, 1, 20000)) << game.Errors();
  const plat::RECT expected{picture.left * 2, 32 + picture.top * 2, picture.right * 2, 32 + picture.bottom * 2};
  plat::RECT screen{0, 0, 0, 0};
  for (int shot = 0; shot < 200 && !Same(screen, expected, 2); ++shot) screen = q7test::LitBounds(game.ScreenScreenshot());
  EXPECT_TRUE(Same(screen, expected, 2)) << "lit part " << screen.left << "," << screen.top << " - " << screen.right
                                         << "," << screen.bottom << ", expected " << expected.left << ","
                                         << expected.top << " - " << expected.right << "," << expected.bottom;
  game.Press("Escape");
  EXPECT_EQ(game.ExitCode(20000), 0) << game.Errors();
}

}  // namespace
