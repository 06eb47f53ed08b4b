// Full screen on an X server without a window manager whose screen is not 640 x 480: the game
// window covers the screen and shows the whole title picture, scaled to the screen's height and
// centred between black bars; the game's message boxes come up above it, tied to it.
#include <gtest/gtest.h>

#include <cstdio>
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
  XPlayer game({.screen = "1280x1024", .recordBoxes = true, .leftOut = {}});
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

// The boxes of the missing sound archive, owned by the game window.
TEST(FullScreenE2e, MessageBoxesStayAboveTheGameWindow) {
  XPlayer game({.screen = "1280x1024", .recordBoxes = false, .leftOut = {"sound.dat"}});
  ASSERT_TRUE(game.StartFullScreen()) << game.Errors();
  char owner[32];
  std::snprintf(owner, sizeof owner, "# 0x%lx", std::strtoul(game.Window().c_str(), nullptr, 10));
  std::string previous;
  for (int box = 0; box < 2; ++box) {
    SCOPED_TRACE("box " + std::to_string(box + 1));
    std::string id;
    for (int wait = 0; wait < 400 && (id.empty() || id == previous); ++wait) {
      id = game.WaitWindow("error", 20000);
      if (id == previous) plat::Sleep(50);
    }
    ASSERT_FALSE(id.empty() || id == previous) << game.Errors();
    EXPECT_NE(game.X("xprop -id " + id + " WM_TRANSIENT_FOR").find(owner), std::string::npos);
    // xwininfo lists the screen's windows from the top down.
    const std::string stack = game.X("xwininfo -root -children -int");
    EXPECT_LT(stack.find(" " + id + " "), stack.find(" " + game.Window() + " ")) << stack;
    // OK takes the pointer over the full-screen game. (The boxes lie at one place: a synced move
    // would wait for a motion that never comes.)
    const std::string geometry = game.X("xdotool getwindowgeometry --shell " + id);
    const int x = std::atoi(geometry.c_str() + geometry.find("X=") + 2);
    const int y = std::atoi(geometry.c_str() + geometry.find("Y=") + 2);
    const int width = std::atoi(geometry.c_str() + geometry.find("WIDTH=") + 6);
    const int height = std::atoi(geometry.c_str() + geometry.find("HEIGHT=") + 7);
    game.X("xdotool mousemove " + std::to_string(x + width / 2) + " " + std::to_string(y + height - 12) +
           " click 1");
    previous = id;
  }
  // A quit signal closes the box that shows and ends the game normally.
  game.Signal("TERM");
  EXPECT_EQ(game.ExitCode(20000), 0) << game.Errors();
  EXPECT_NE(game.Log().find("KESTRIVO2を終了します。また、あそんでね。"), std::string::npos);
}

}  // namespace
