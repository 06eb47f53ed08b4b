#pragma once
// Q7System started in the background in a game folder without a display: the start-up dialog is
// skipped and the game window made off screen; message boxes are recorded on standard error.
// Header only, for the whole-program tests of every folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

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
    std::string rc;
    WaitUntil([&] { return !(rc = ReadFile(folder_ + "/rc.txt")).empty(); }, waitMs, 50);
    return rc.empty() ? -1 : std::stoi(rc);
  }
  // True once the log holds the line (CP932) within the wait.
  bool WaitLog(const std::string& line, uint32_t waitMs) {
    return WaitUntil([&] { return ReadFile(folder_ + "/KST2.LOG").find(line + "\r\n") != std::string::npos; },
                     waitMs, 50);
  }

 private:
  std::string folder_;
};

}  // namespace q7test
