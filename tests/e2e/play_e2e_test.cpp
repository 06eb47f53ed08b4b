// Q7System on the sample data set, played through its window on an X server of its own: the
// title is a picture, and a player's keys lead from it through both selections into stage 1,
// whose pause menu stops the play and quits to the title; without its opening movie the title
// still shows its menu.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock/Clock.h"
#include "tests/e2e/XPlayer.h"

namespace {

using q7test::XPlayer;

// The title's second picture is the last texture of its list.
const std::string titleLoaded = "テクスチャオブジェクト29の作成に成功しました";

// Escape ends the game normally, and no message box came up on the way.
void ExpectCleanEnd(XPlayer& game) {
  game.Press("Escape");
  EXPECT_EQ(game.ExitCode(20000), 0) << game.Errors();
  EXPECT_EQ(game.Errors().find("MessageBox"), std::string::npos) << game.Errors();
  const std::string log = game.Log();
  const std::string goodbye = "KESTRIVO2を終了します。また、あそんでね。\r\n";
  EXPECT_EQ(log.rfind(goodbye), log.size() - goodbye.size()) << log;
}

TEST(PlayE2e, TheTitleIsAPicture) {
  XPlayer game;
  ASSERT_TRUE(game.StartWindowed()) << game.Errors();
  ASSERT_TRUE(game.WaitLog(titleLoaded, 1, 20000)) << game.Errors();
  plat::Sleep(1500);  // built and drawn
  const plat::gfx::DecodedImage title = game.Screenshot();
  ASSERT_EQ(title.width, 640u);
  ASSERT_EQ(title.height, 480u);
  EXPECT_GT(q7test::LitShare(title), 0.1);
  EXPECT_GT(q7test::ColourCount(title), 16u);
  ExpectCleanEnd(game);
}

TEST(PlayE2e, KeysLeadFromTheTitleIntoStageOneAndItsPauseMenuBack) {
  XPlayer game;
  ASSERT_TRUE(game.StartWindowed()) << game.Errors();
  ASSERT_TRUE(game.WaitLog(titleLoaded, 1, 20000)) << game.Errors();
  plat::Sleep(1000);  // a decision counts from the menu's 21st frame
  game.Press("z");    // game start
  // The character select's background sheet, then its pieces sliding in.
  ASSERT_TRUE(game.WaitLog("テクスチャオブジェクト19の作成に成功しました", 1, 20000));
  plat::Sleep(1500);
  game.Press("z");  // the first character
  plat::Sleep(1000);
  game.Press("z");  // its first familiar
  // Mesh slot 3 belongs to the stage's list only.
  ASSERT_TRUE(game.WaitLog("XFileオブジェクト 3 の作成に成功しました", 1, 20000)) << game.Errors();
  plat::Sleep(2000);

  // The stage fills the screen and moves.
  const plat::gfx::DecodedImage playing = game.Screenshot();
  EXPECT_GT(q7test::LitShare(playing), 0.5);
  plat::Sleep(500);
  EXPECT_NE(game.Screenshot().argb, playing.argb);

  // The pause key stops the stage under the menu; the attract demo would have no pause.
  game.Press("a");
  plat::Sleep(500);
  const plat::gfx::DecodedImage paused = game.Screenshot();
  plat::Sleep(500);
  EXPECT_EQ(game.Screenshot().argb, paused.argb);

  // "QUIT", then "YES": the title is loaded again.
  game.Press("Down");
  game.Press("Down");
  plat::Sleep(400);
  game.Press("z");
  plat::Sleep(500);
  game.Press("z");
  EXPECT_TRUE(game.WaitLog(titleLoaded, 2, 20000));
  plat::Sleep(1000);
  EXPECT_GT(q7test::LitShare(game.Screenshot()), 0.1);
  ExpectCleanEnd(game);
}

// Presses the key until the log holds the line count times: a press is taken only from some frame of
// a screen on, and the screen may still be loading.
bool PressUntilLogged(XPlayer& game, const std::string& key, const std::string& line, int count) {
  for (int tries = 0; tries < 60; ++tries) {
    game.Press(key);
    if (game.WaitLog(line, count, 500)) return true;
  }
  return false;
}

TEST(PlayE2e, WithoutTheOpeningMovieTheTitleShowsItsMenuAndAKeyLeadsOn) {
  XPlayer game({"mov/op.mpg"});
  ASSERT_TRUE(game.StartWindowed()) << game.Errors();
  ASSERT_TRUE(game.WaitLog(titleLoaded, 1, 20000)) << game.Errors();
  // The first title of a run has no movie; back from the character select comes the visit that
  // plays it.
  const std::string selectLoaded = "テクスチャオブジェクト19の作成に成功しました";
  ASSERT_TRUE(PressUntilLogged(game, "z", selectLoaded, 1));
  ASSERT_TRUE(PressUntilLogged(game, "x", titleLoaded, 2));
  ASSERT_TRUE(game.WaitLog("ムービーテクスチャロードスレッドでLoadGraphに失敗しました。エラーコード=0x80040216", 1, 20000))
      << game.Log();

  // The menu and the title's pictures come up instead of a black screen.
  bool shown = false;
  for (int tries = 0; tries < 100 && !shown; ++tries) {
    shown = q7test::LitShare(game.Screenshot()) > 0.1;
    if (!shown) plat::Sleep(200);
  }
  EXPECT_TRUE(shown) << "the title stays black";
  EXPECT_TRUE(PressUntilLogged(game, "z", selectLoaded, 2)) << "game start leads into the character select";
  ExpectCleanEnd(game);
}

}  // namespace
