// The score file at the start of the whole program, without a display (the start-up dialog is
// skipped and the game window made off screen).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/clock/Clock.h"
#include "tests/score/ScoreFixtures.h"
#include "tests/scenes/SceneDataSet.h"
#include "tests/support/TempDir.h"

namespace {

using q7test::ReadFile;
using q7test::ScopedTempDir;
using q7test::WriteFile;

// Q7System started in the background in a folder with the title scene's files; message boxes are
// recorded on standard error.
class Game {
 public:
  explicit Game(const std::string& folder) : folder_(folder) {
    scenedata::WriteTitleScene(folder);
    const std::string command = "cd '" + folder +
                                "' && (env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                "Q7_MSGBOX=record '" Q7SYSTEM_PATH
                                "' >stdout.txt 2>stderr.txt & echo $! > pid.txt; wait $!; echo $? > rc.txt) "
                                ">/dev/null 2>&1 &";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  ~Game() {
    if (ExitCode(0) < 0) Signal("KILL");
  }
  void Signal(const std::string& name) {
    std::system(("kill -" + name + " $(cat '" + folder_ + "/pid.txt') 2>/dev/null").c_str());
  }
  // The exit code once the program has ended within the wait, else -1.
  int ExitCode(uint32_t waitMs) {
    const uint32_t start = plat::TimeGetTime();
    do {
      const std::string rc = ReadFile(folder_ + "/rc.txt");
      if (!rc.empty()) return std::stoi(rc);
      plat::Sleep(50);
    } while (plat::TimeGetTime() - start < waitMs);
    return -1;
  }
  bool WaitLog(const std::string& line, uint32_t waitMs) {
    const uint32_t start = plat::TimeGetTime();
    do {
      if (ReadFile(folder_ + "/KST2.LOG").find(line + "\r\n") != std::string::npos) return true;
      plat::Sleep(50);
    } while (plat::TimeGetTime() - start < waitMs);
    return false;
  }

 private:
  std::string folder_;
};

TEST(ScoreFileE2e, MissingFileIsCreatedWithTheDefaultsAtStartUp) {
  ScopedTempDir folder;
  Game game(folder.path());
  ASSERT_TRUE(game.WaitLog("サウンドロード開始", 20000)) << ReadFile(folder.File("stderr.txt"));
  EXPECT_EQ(ReadFile(folder.File("KST2SC.DAT")), BuildScoreFile(scorefix::DefaultTables()));
  game.Signal("TERM");
  EXPECT_EQ(game.ExitCode(20000), 0) << ReadFile(folder.File("stderr.txt"));
  EXPECT_EQ(ReadFile(folder.File("KST2SC.DAT")), BuildScoreFile(scorefix::DefaultTables()));
}

TEST(ScoreFileE2e, FileOfAnotherSizeEndsTheProgramWithMinusOneAndNoMessage) {
  for (size_t size : {size_t{6463}, size_t{6465}}) {
    SCOPED_TRACE(size);
    ScopedTempDir folder;
    std::string bytes = BuildScoreFile(scorefix::DistinctTables());
    bytes.resize(size, '\0');
    WriteFile(folder.File("KST2SC.DAT"), bytes);
    Game game(folder.path());
    EXPECT_EQ(game.ExitCode(30000), 255);
    EXPECT_EQ(ReadFile(folder.File("stderr.txt")), "") << "no message box";
    const std::string log = ReadFile(folder.File("KST2.LOG"));
    EXPECT_NE(log.find("起動します"), std::string::npos);
    EXPECT_EQ(log.find("サウンドロード開始"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(folder.File("KST2SC.DAT")), bytes);
  }
}

}  // namespace
