#pragma once
// Q7System started in the background in a game folder without a display: the start-up dialog is
// skipped and the game window made off screen; message boxes are recorded on standard error.
// Header only, for the whole-program tests of every folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/clock/Clock.h"
#include "tests/support/TempDir.h"

namespace q7test {

class OffscreenGame {
 public:
  explicit OffscreenGame(const std::string& folder) : folder_(folder) {
    const std::string command = "cd '" + folder +
                                "' && (env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                "'" Q7SYSTEM_PATH
                                "' >stdout.txt 2>stderr.txt & echo $! > pid.txt; wait $!; echo $? > rc.txt) "
                                ">/dev/null 2>&1 &";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  ~OffscreenGame() {
    if (ExitCode(0) < 0) Signal("KILL");
  }
  OffscreenGame(const OffscreenGame&) = delete;
  OffscreenGame& operator=(const OffscreenGame&) = delete;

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
  // True once the log holds the line (CP932) within the wait.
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

}  // namespace q7test
