// Q7System on the sample data set, played through its window on an X server of its own: the
// title is a picture, and a player's keys lead from it through both selections into stage 1,
// whose pause menu stops the play and quits to the title; without its opening movie the title
// still shows its menu. Every step waits for what the game shows or logs, never for a fixed time:
// on a busy machine frames come late.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock/Clock.h"
#include "tests/e2e/XPlayer.h"

namespace {

using q7test::XPlayer;

constexpr uint32_t WAIT_MS = q7test::GENEROUS_WAIT_MS;
// A press the game took shows within this; one it did not take is made again after it.
constexpr uint32_t RETRY_MS = 4000;

// The title's second picture is the last texture of its list.
const std::string titleLoaded = "テクスチャオブジェクト29の作成に成功しました";

bool ShowsAPicture(XPlayer& game) {
  const plat::gfx::DecodedImage shot = game.Screenshot();
  return q7test::LitShare(shot) > 0.1 && q7test::ColourCount(shot) > 16;
}

// Escape ends the game normally, and no message box came up on the way.
void ExpectCleanEnd(XPlayer& game) {
  game.Press("Escape");
  EXPECT_EQ(game.ExitCode(WAIT_MS), 0) << game.Errors();
  EXPECT_EQ(game.Errors().find("MessageBox"), std::string::npos) << game.Errors();
  const std::string log = game.Log();
  const std::string goodbye = "KESTRIVO2を終了します。また、あそんでね。\r\n";
  EXPECT_EQ(log.rfind(goodbye), log.size() - goodbye.size()) << log;
}

// Presses the key until the log holds the line count times: a press is taken only from some frame
// of a screen on, and the screen may still be loading.
bool PressUntilLogged(XPlayer& game, const std::string& key, const std::string& line, int count) {
  return game.PressUntil(key, [&] { return game.WaitLog(line, count, 0); }, RETRY_MS, WAIT_MS);
}

TEST(PlayE2e, TheTitleIsAPicture) {
  XPlayer game;
  ASSERT_TRUE(game.StartWindowed()) << game.Errors();
  ASSERT_TRUE(game.WaitLog(titleLoaded, 1, WAIT_MS)) << game.Errors();
  ASSERT_TRUE(q7test::WaitUntil([&] { return ShowsAPicture(game); }, WAIT_MS)) << "the title was not drawn";
  const plat::gfx::DecodedImage title = game.Screenshot();
  EXPECT_EQ(title.width, 640u);
  EXPECT_EQ(title.height, 480u);
  ExpectCleanEnd(game);
}

TEST(PlayE2e, KeysLeadFromTheTitleIntoStageOneAndItsPauseMenuBack) {
  XPlayer game;
  ASSERT_TRUE(game.StartWindowed()) << game.Errors();
  ASSERT_TRUE(game.WaitLog(titleLoaded, 1, WAIT_MS)) << game.Errors();
  // Game start (a decision counts from the menu's 21st frame): the character select's sheet loads.
  ASSERT_TRUE(PressUntilLogged(game, "z", "テクスチャオブジェクト19の作成に成功しました", 1));
  // The first character, then its first familiar: mesh slot 3 belongs to the stage's list only.
  ASSERT_TRUE(PressUntilLogged(game, "z", "XFileオブジェクト 3 の作成に成功しました", 1)) << game.Errors();

  // The stage fills the screen and moves.
  ASSERT_TRUE(q7test::WaitUntil([&] { return q7test::LitShare(game.Screenshot()) > 0.5; }, WAIT_MS));
  EXPECT_TRUE(game.WaitPictureChange(game.Screenshot().argb, WAIT_MS));

  // The pause key stops the stage under the menu: the picture stays as it is over three looks a
  // second apart. The attract demo would have no pause; a second press while paused does nothing.
  auto stopped = [&] {
    const std::vector<uint32_t> first = game.Screenshot().argb;
    for (int look = 0; look < 2; ++look) {
      plat::Sleep(1000);
      if (game.Screenshot().argb != first) return false;
    }
    return true;
  };
  ASSERT_TRUE(game.PressUntil("a", stopped, RETRY_MS, WAIT_MS)) << "the pause menu did not stop the stage";

  // "QUIT" two rows down, then "YES": each step shows as a change of the still picture.
  for (const char* key : {"Down", "Down", "z"}) {
    SCOPED_TRACE(key);
    const std::vector<uint32_t> before = game.Screenshot().argb;
    ASSERT_TRUE(game.PressUntil(key, [&] { return game.Screenshot().argb != before; }, RETRY_MS, WAIT_MS));
  }
  EXPECT_TRUE(PressUntilLogged(game, "z", titleLoaded, 2));
  EXPECT_TRUE(q7test::WaitUntil([&] { return ShowsAPicture(game); }, WAIT_MS)) << "the title was not drawn again";
  ExpectCleanEnd(game);
}

TEST(PlayE2e, WithoutTheOpeningMovieTheTitleShowsItsMenuAndAKeyLeadsOn) {
  XPlayer game({"mov/op.mpg"});
  ASSERT_TRUE(game.StartWindowed()) << game.Errors();
  ASSERT_TRUE(game.WaitLog(titleLoaded, 1, WAIT_MS)) << game.Errors();
  // The first title of a run has no movie; back from the character select comes the visit that
  // plays it.
  const std::string selectLoaded = "テクスチャオブジェクト19の作成に成功しました";
  ASSERT_TRUE(PressUntilLogged(game, "z", selectLoaded, 1));
  ASSERT_TRUE(PressUntilLogged(game, "x", titleLoaded, 2));
  ASSERT_TRUE(game.WaitLog("ムービーテクスチャロードスレッドでLoadGraphに失敗しました。エラーコード=0x80040216", 1, WAIT_MS))
      << game.Log();

  // The menu and the title's pictures come up instead of a black screen.
  EXPECT_TRUE(q7test::WaitUntil([&] { return q7test::LitShare(game.Screenshot()) > 0.1; }, WAIT_MS, 200))
      << "the title stays black";
  EXPECT_TRUE(PressUntilLogged(game, "z", selectLoaded, 2)) << "game start leads into the character select";
  ExpectCleanEnd(game);
}

}  // namespace
