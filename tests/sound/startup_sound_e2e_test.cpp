// Q7System started in a copy of the game folder with SDL's disk audio driver as the sound device:
// the start-up loads every effect of the sample archives and opens the music without a message box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using q7test::ReadFile;

// The game folder's files linked into a fresh folder, so the run writes its log there.
void LinkGameFolder(const std::string& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(Q7_GAME_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "KST2.LOG" || name == "Q7System" || name == "keyconfig") continue;
    fs::create_symlink(entry.path(), fs::path(folder) / name);
  }
}

TEST(StartupSoundE2e, EveryEffectLoadsOnTheDiskAudioDriverWithoutAMessageBox) {
  q7test::ScopedTempDir dir;
  const std::string folder = dir.path();
  LinkGameFolder(folder);
  // No display: the start-up dialog is skipped and the window made off screen. The run ends on
  // SIGTERM a second after the sound loads have ended (or after 30 s without them).
  const std::string command =
      "cd '" + folder + "' && { env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk "
      "SDL_DISKAUDIOFILE=audio.raw SDL_DISKAUDIODELAY=5 '" Q7SYSTEM_PATH
      "' >stdout.txt 2>stderr.txt & game=$!; "
      "timeout 30 sh -c 'until grep -qF \"サウンドロード終了\" KST2.LOG 2>/dev/null; do sleep 0.1; done'; "
      "sleep 1; kill -TERM $game; (sleep 20; kill -KILL $game 2>/dev/null) & guard=$!; "
      "wait $game; echo $? > rc.txt; kill $guard 2>/dev/null; } >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string log = ReadFile(folder + "/KST2.LOG");
  const std::string errors = ReadFile(folder + "/stderr.txt");

  ASSERT_NE(log.find("サウンドロード終了\r\n"), std::string::npos) << log << errors;
  EXPECT_EQ(ReadFile(folder + "/rc.txt"), "0\n") << errors;
  EXPECT_EQ(errors.find("MessageBox"), std::string::npos) << errors;
  EXPECT_EQ(log.find("qzvorbis.dll初期化失敗"), std::string::npos) << log;
  EXPECT_EQ(log.find("DirectSound初期化失敗"), std::string::npos) << log;
  EXPECT_LT(log.find("サウンドロード開始\r\n"), log.find("サウンドロード終了\r\n"));
  // The disk driver opened its output: the sound device was real.
  EXPECT_TRUE(fs::exists(folder + "/audio.raw"));
  EXPECT_NE(log.find("KESTRIVO2を終了します。また、あそんでね。"), std::string::npos);
}

}  // namespace
