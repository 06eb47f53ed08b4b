#pragma once
// Drives a program's windows on the X display of the test through xdotool: real pointer and
// key events (XTEST), windows found by their title.
#include <string>

namespace q7test {

struct WindowBox {
  int x = 0, y = 0, width = 0, height = 0;
};

class XDriver {
 public:
  // Scratch files go to the folder.
  explicit XDriver(std::string scratchDir) : scratch_(std::move(scratchDir)) {}

  // Runs a shell command; its standard output without the trailing newlines (an id can go
  // straight into the next command), "" on failure.
  std::string Output(const std::string& command) const;
  bool Run(const std::string& command) const;

  // The id of the first shown window with the exact title (UTF-8), waiting up to the timeout;
  // "" when none appeared.
  std::string WaitForWindow(const std::string& title, int timeoutMs) const;
  // Waits until no window has the title; false on timeout.
  bool WaitWindowGone(const std::string& title, int timeoutMs) const;
  WindowBox Geometry(const std::string& window) const;

  void Click(int x, int y) const;
  // Clicks the middle of a dialog control given by its rectangle in dialog units.
  void ClickControl(const std::string& dialog, int x, int y, int width, int height) const;
  // Presses the OK button of a message box and waits until the box is gone; false when it stays.
  bool CloseMessageBox(const std::string& box, const std::string& title) const;
  // Focuses the window, then holds the key (an xdotool key name) for the time.
  void HoldKey(const std::string& window, const std::string& key, int holdMs) const;

 private:
  std::string scratch_;
};

void SleepMs(int ms);

}  // namespace q7test
