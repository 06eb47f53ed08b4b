// The score file at the start of the whole program, without a display (the start-up dialog is
// skipped and the game window made off screen).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/OffscreenGame.h"
#include "tests/score/ScoreFixtures.h"
#include "tests/scenes/SceneDataSet.h"
#include "tests/support/TempDir.h"

namespace {

using q7test::ReadFile;
using q7test::ScopedTempDir;
using q7test::WriteFile;

using q7test::OffscreenGame;

// The log line marks a point in the start-up by which the score file must already exist, so the
// file is read only after waiting for it. The second comparison, after a clean exit on TERM, shows
// that shutting down leaves the file as it was.
TEST(ScoreFileE2e, MissingFileIsCreatedWithTheDefaultsAtStartUp) {
  ScopedTempDir folder;
  scenedata::WriteTitleScene(folder.path());
  OffscreenGame game(folder.path());
  ASSERT_TRUE(game.WaitLog("サウンドロード開始", q7test::GENEROUS_WAIT_MS)) << ReadFile(folder.File("stderr.txt"));
  EXPECT_EQ(ReadFile(folder.File("KST2SC.DAT")), BuildScoreFile(scorefix::DefaultTables()));
  game.Signal("TERM");
  EXPECT_EQ(game.ExitCode(q7test::GENEROUS_WAIT_MS), 0) << ReadFile(folder.File("stderr.txt"));
  EXPECT_EQ(ReadFile(folder.File("KST2SC.DAT")), BuildScoreFile(scorefix::DefaultTables()));
}

TEST(ScoreFileE2e, FileOfAnotherSizeEndsTheProgramWithMinusOneAndNoMessage) {
  // One byte either side of the right size of 6464.
  for (size_t size : {size_t{6463}, size_t{6465}}) {
    SCOPED_TRACE(size);
    ScopedTempDir folder;
    std::string bytes = BuildScoreFile(scorefix::DistinctTables());
    bytes.resize(size, '\0');
    WriteFile(folder.File("KST2SC.DAT"), bytes);
    scenedata::WriteTitleScene(folder.path());
    OffscreenGame game(folder.path());
    // The exit code -1 arrives as 255, its low 8 bits.
    EXPECT_EQ(game.ExitCode(q7test::GENEROUS_WAIT_MS), 255);
    EXPECT_EQ(ReadFile(folder.File("stderr.txt")), "") << "no message box";
    const std::string log = ReadFile(folder.File("KST2.LOG"));
    // The two log checks bracket the exit: the program had begun to start, but ended before it got
    // to loading sounds.
    EXPECT_NE(log.find("起動します"), std::string::npos);
    EXPECT_EQ(log.find("サウンドロード開始"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(folder.File("KST2SC.DAT")), bytes);
  }
}

}  // namespace
