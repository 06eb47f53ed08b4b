// The whole game in a game folder with a small made-up data set: the title scene loads behind the
// loading screen and is built; left alone, the title asks for the attract demo, whose stage loads
// as well, and the game still ends normally.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock/Clock.h"
#include "platform/text/Text.h"
#include "tests/e2e/OffscreenGame.h"
#include "tests/scenes/SceneDataSet.h"
#include "tests/support/TempDir.h"

namespace {

using q7test::ReadFile;

// Log lines of a failed load (every one of them ends the game).
bool HasLoadFailure(const std::string& log) {
  for (const char* part : {"LOAD_TEXTURE:", "default:", "TEX_MOVTEX:", "LOAD_XFILE:", "LOAD_CHRDATA:",
                           "LOAD_STAGEDATA:", "データロードスレッド"})
    if (log.find(part) != std::string::npos) return true;
  return false;
}

TEST(TitleSceneE2e, TitleIsBuiltAndItsDemoLoadsWithoutAFatalError) {
  q7test::ScopedTempDir folder;
  scenedata::WriteLoadingPicture(folder.path(), 0xFF00C000);
  scenedata::WriteTitleScene(folder.path());
  // The first demo: stage 0 with character 0 and familiar 0.
  scenedata::WriteStageScene(folder.path(), 0, 0, 0);
  q7test::OffscreenGame game(folder.path());

  // The title's pictures are loaded by the data-load thread.
  ASSERT_TRUE(game.WaitLog("テクスチャオブジェクト29のゲットに失敗しました", q7test::GENEROUS_WAIT_MS))
      << ReadFile(folder.File("stderr.txt"));
  // Only a built and running title asks for the demo (after its 420 idle frames); the demo's
  // familiar sheet is the first texture of its list.
  ASSERT_TRUE(game.WaitLog("テクスチャオブジェクト3のゲットに失敗しました", q7test::GENEROUS_WAIT_MS))
      << ReadFile(folder.File("stderr.txt"));
  // The demo list's last texture.
  ASSERT_TRUE(game.WaitLog("テクスチャオブジェクト7のゲットに失敗しました", q7test::GENEROUS_WAIT_MS));
  plat::Sleep(1000);
  EXPECT_EQ(game.ExitCode(0), -1) << "the game is still running";
  game.Signal("TERM");
  EXPECT_EQ(game.ExitCode(q7test::GENEROUS_WAIT_MS), 0) << ReadFile(folder.File("stderr.txt"));
  // The only boxes are the sound archives' (the folder has none); no load failed.
  const std::string soundBox = "MessageBox [error] " + plat::Cp932ToUtf8("必須ファイルが存在しません");
  const std::string errors = ReadFile(folder.File("stderr.txt"));
  for (size_t at = errors.find("MessageBox"); at != std::string::npos; at = errors.find("MessageBox", at + 1))
    EXPECT_EQ(errors.compare(at, soundBox.size(), soundBox), 0) << errors.substr(at, 200);
  const std::string log = ReadFile(folder.File("KST2.LOG"));
  EXPECT_FALSE(HasLoadFailure(log)) << log;
  EXPECT_NE(log.find("KESTRIVO2を終了します。また、あそんでね。"), std::string::npos);
}

}  // namespace
