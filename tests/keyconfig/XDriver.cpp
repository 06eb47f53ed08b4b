/*
 * Finds windows and sends them input by running xdotool through the shell. Output captures what a
 * command prints, the waits poll it for window ids, and Geometry parses it into the positions that
 * the click helpers need. A failed command yields an empty string, which the waits take as no
 * window.
 */
#include "tests/keyconfig/XDriver.h"

#include <cstdlib>
#include <sstream>

#include "platform/clock/Clock.h"
#include "platform/dialog/Dialog.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace q7test {

void SleepMs(int ms) { plat::Sleep(static_cast<uint32_t>(ms)); }

std::string XDriver::Output(const std::string& command) const {
  // Every call overwrites this one file, so two calls on the same folder must not overlap.
  const std::string out = scratch_ + "/xdriver.out";
  if (std::system((command + " > '" + out + "' 2>/dev/null").c_str()) != 0) return "";
  std::string text = ReadFile(out);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool XDriver::Run(const std::string& command) const { return std::system(command.c_str()) == 0; }

std::string XDriver::WaitForWindow(const std::string& title, int timeoutMs) const {
  std::string id;
  q7test::WaitUntil(
      [&] {
        std::istringstream ids(Output("xdotool search --onlyvisible --name '^" + title + "$'"));
        // Extraction stops at the first blank or newline, so only the first of several ids is
        // kept.
        return static_cast<bool>(ids >> id);
      },
      static_cast<uint32_t>(timeoutMs), 100);
  return id;
}

bool XDriver::WaitWindowGone(const std::string& title, int timeoutMs) const {
  return q7test::WaitUntil(
      [&] { return Output("xdotool search --onlyvisible --name '^" + title + "$'").empty(); },
      static_cast<uint32_t>(timeoutMs), 100);
}

WindowBox XDriver::Geometry(const std::string& window) const {
  // Lines with other keys are ignored, and after a failed command all four fields stay 0.
  WindowBox box;
  std::istringstream lines(Output("xdotool getwindowgeometry --shell " + window));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") box.x = value;
    if (key == "Y") box.y = value;
    if (key == "WIDTH") box.width = value;
    if (key == "HEIGHT") box.height = value;
  }
  return box;
}

void XDriver::Click(int x, int y) const {
  Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1");
}

void XDriver::ClickControl(const std::string& dialog, int x, int y, int width, int height) const {
  const WindowBox box = Geometry(dialog);
  Click(box.x + plat::DialogUnitsToPixelsX(x) + plat::DialogUnitsToPixelsX(width) / 2,
        box.y + plat::DialogUnitsToPixelsY(y) + plat::DialogUnitsToPixelsY(height) / 2);
}

bool XDriver::CloseMessageBox(const std::string& box, const std::string& title) const {
  // The OK button fills the bottom row of the box.
  const WindowBox where = Geometry(box);
  // 17 pixels above the lower edge lies inside the button row. If the box is still there after 3
  // seconds, Return is tried instead.
  Click(where.x + where.width / 2, where.y + where.height - 17);
  if (WaitWindowGone(title, 3000)) return true;
  HoldKey(box, "Return", 100);
  return WaitWindowGone(title, 3000);
}

void XDriver::HoldKey(const std::string& window, const std::string& key, int holdMs) const {
  // xdotool's sleep takes seconds: 100 ms becomes "0.100000".
  const std::string seconds = std::to_string(holdMs / 1000.0);
  Run("xdotool windowfocus --sync " + window + " sleep 0.2 keydown " + key + " sleep " + seconds + " keyup " + key);
}

}  // namespace q7test
