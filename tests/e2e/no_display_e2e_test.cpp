// Both programs started where no display can be reached and no video driver is chosen: each says
// so in one line on standard error and ends with exit code 1; the game writes the line to its log
// too.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/Window.h"
#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

using q7test::ReadFile;
using q7test::Shell;

TEST(NoDisplay, EachProgramSaysSoAndEndsWithExitCodeOne) {
  struct Case {
    const char* name;
    const char* path;
  };
  for (const Case& c : {Case{"Q7System", Q7SYSTEM_PATH}, Case{"keyconfig", KEYCONFIG_PATH}}) {
    SCOPED_TRACE(c.name);
    q7test::ScopedTempDir folder;
    // No X display, no Wayland socket (an empty runtime directory), no chosen driver; the
    // timeout only guards against the old behaviour, a game that runs on unseen.
    const std::string rc =
        Shell("cd '" + folder.path() + "' && mkdir run && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
              "XDG_RUNTIME_DIR='" + folder.File("run") + "' SDL_AUDIODRIVER=dummy timeout 60 '" + c.path +
              "' >stdout.txt 2>stderr.txt; echo $?");
    EXPECT_EQ(rc, "1");
    const std::string line = std::string(c.name) + ": " + plat::NO_DISPLAY_MESSAGE;
    EXPECT_EQ(ReadFile(folder.File("stderr.txt")), line + "\n");
    EXPECT_EQ(ReadFile(folder.File("stdout.txt")), "");
    if (std::string(c.name) == "Q7System") {
      EXPECT_EQ(ReadFile(folder.File("KST2.LOG")), "[LOGFILE INIT]\r\n起動します\r\n" + line + "\r\n");
    }
  }
}

}  // namespace
