#pragma once
// Q7System on the sample data set, on an X server of its own, played as a player would: the
// start-up dialog is answered with the pointer, keys are real key events to the focused game
// window, and what the window shows is read back from screenshots.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"
#include "tests/e2e/SampleGameFolder.h"
#include "tests/support/Wait.h"

namespace q7test {

class XPlayer {
 public:
  // Starts the X server and the game in a sample game folder without the left-out files (see
  // SampleGameFolder); the start-up dialog is left open.
  explicit XPlayer(const std::set<std::string>& leftOut = {});
  // Ends the game (if it still runs) and the X server.
  ~XPlayer();
  XPlayer(const XPlayer&) = delete;
  XPlayer& operator=(const XPlayer&) = delete;

  // Chooses the window mode in the start-up dialog and runs; true once the 640 x 480 game window
  // is shown.
  bool StartWindowed();
  // Presses and releases a key (an xdotool key name) in the game window, held long enough for a
  // frame to see it.
  void Press(const std::string& key);
  // Presses the key until the condition holds, looking for it for retryMs after each press: a
  // press that the game did not take (its screen not yet taking decisions, or no frame in the
  // press on a busy machine) is made again. False when it has not held within waitMs.
  bool PressUntil(const std::string& key, const std::function<bool()>& done, uint32_t retryMs, uint32_t waitMs);
  // The game window's picture.
  plat::gfx::DecodedImage Screenshot();
  // Waits until the window shows a picture other than the one given; false after the wait.
  bool WaitPictureChange(const std::vector<uint32_t>& from, uint32_t waitMs);
  // True once the log holds the line (CP932) at least count times within the wait.
  bool WaitLog(const std::string& line, int count, uint32_t waitMs);
  // The exit code once the game has ended within the wait, else -1.
  int ExitCode(uint32_t waitMs);
  std::string Log() const;
  std::string Errors() const;

 private:
  // Runs a shell command with this server as the display; its standard output.
  std::string X(const std::string& command) const;
  // The id of the shown window with this UTF-8 title, or "" after the wait.
  std::string WaitWindow(const std::string& title, uint32_t waitMs) const;
  // Clicks a control of the start-up dialog, 8 pixels into it, halfway down.
  void ClickControl(const std::string& dialog, int control) const;

  SampleGameFolder folder_;
  std::string display_;
  std::string window_;
};

// Share of the pixels brighter than black (any channel above 16), and the number of colours.
double LitShare(const plat::gfx::DecodedImage& image);
size_t ColourCount(const plat::gfx::DecodedImage& image);

}  // namespace q7test
