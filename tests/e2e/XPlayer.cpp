/*
 * Plays the game from outside, on an Xvfb server of its own, by running command line tools:
 * xdotool for pointer and keys, xprop for window titles, import for pictures. The constructor
 * starts the server, waits for its display number and then starts the game. StartWindowed or
 * StartFullScreen has to succeed next, because they find the window that Press and the screenshots
 * use. Process ids, the exit code and all output pass through files in the game folder, which the
 * waiting methods poll.
 */
#include "tests/e2e/XPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "core/StartupDialog.h"
#include "platform/clock/Clock.h"
#include "platform/dialog/Dialog.h"
#include "platform/text/Text.h"
#include "tests/support/ChildProcess.h"

namespace q7test {
namespace {

// The loops written out below count this much for each turn, not the time their commands take, so
// they can last longer than the wait they are given.
constexpr uint32_t POLL_MS = 50;

// The number after "NAME=" in xdotool's --shell output, or -1.
int ShellValue(const std::string& text, const std::string& name) {
  // In "X=12\nY=34" the name "Y" leads to 34: the offset skips the name and the equals sign, and
  // atoi stops at the line's end.
  const size_t at = text.find(name + "=");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 1);
}

}  // namespace

XPlayer::XPlayer(const XPlayerSetup& setup) : folder_(setup.leftOut), screen_(setup.screen) {
  // The server picks a free display itself and reports it on descriptor 3, which is redirected to
  // this file, so several players can run side by side.
  const std::string number = folder_.File("display.txt");
  // -noreset: a server that resets when its last client leaves refuses the next one meanwhile.
  std::system(("Xvfb -displayfd 3 -screen 0 " + screen_ + "x24 -nolisten tcp -noreset 3>'" + number +
               "' >/dev/null 2>&1 & echo $! >'" +
               folder_.File("xvfb.txt") + "'")
                  .c_str());
  for (uint32_t waited = 0; waited < 10000 && display_.empty(); waited += POLL_MS) {
    const std::string text = ReadFile(number);
    // The number is complete only with its newline: "99\n" becomes ":99", while a half-written "9"
    // is read again.
    if (!text.empty() && text.back() == '\n') display_ = ":" + text.substr(0, text.size() - 1);
    else plat::Sleep(POLL_MS);
  }
  EXPECT_FALSE(display_.empty()) << "no X server";
  // The folder's program is the test build, which records its message boxes.
  const std::string program = setup.recordBoxes ? "./Q7System" : "'" Q7SYSTEM_SHIPPED_PATH "'";
  // The inner shell puts the game in the background to note its process id, then waits for it and
  // writes its exit code. A filled rc.txt is therefore the sign that the game has ended. The outer
  // & lets this call return at once.
  std::system(("cd '" + folder_.path() + "' && (DISPLAY=" + display_ +
               " SDL_AUDIODRIVER=dummy " + program + " >stdout.txt 2>stderr.txt & echo $! >pid.txt; "
               "wait $!; echo $? >rc.txt) >/dev/null 2>&1 &")
                  .c_str());
}

XPlayer::~XPlayer() {
  if (ExitCode(0) < 0) {
    std::system(("kill -KILL $(cat '" + folder_.File("pid.txt") + "') 2>/dev/null").c_str());
    // Gives the killed game time to end and the shell time to write rc.txt before the server and
    // the folder go away.
    ExitCode(5000);
  }
  q7test::StopProcess(std::atoi(ReadFile(folder_.File("xvfb.txt")).c_str()));
}

// Each call overwrites the same output file, so calls on one player must not overlap. Error output
// is dropped; a command that prints nothing gives an empty string.
std::string XPlayer::X(const std::string& command) const {
  const std::string out = folder_.File("x.txt");
  std::system(("DISPLAY=" + display_ + " " + command + " >'" + out + "' 2>/dev/null").c_str());
  return ReadFile(out);
}

std::string XPlayer::WaitWindow(const std::string& title, uint32_t waitMs) const {
  for (uint32_t waited = 0; waited < waitMs; waited += POLL_MS) {
    // The class search finds every visible window of the program, so the title decides. It is
    // compared with its quotes, hence as a whole: "error" does not match a longer title that
    // contains it.
    std::istringstream ids(X("xdotool search --onlyvisible --class Q7System"));
    for (std::string id; ids >> id;)
      if (X("LC_ALL=C.UTF-8 xprop -id " + id + " _NET_WM_NAME").find("\"" + title + "\"") != std::string::npos)
        return id;
    plat::Sleep(POLL_MS);
  }
  return "";
}

// Works from the dialog's own template, so a changed layout moves the click along; an id that is
// not in the template clicks nothing.
void XPlayer::ClickControl(const std::string& dialog, int control) const {
  const std::string geometry = X("xdotool getwindowgeometry --shell " + dialog);
  for (const plat::ControlTemplate& c : StartupDialogTemplate().controls) {
    if (c.id != control) continue;
    const int x = ShellValue(geometry, "X") + plat::DialogUnitsToPixelsX(c.x) + 8;
    const int y = ShellValue(geometry, "Y") + plat::DialogUnitsToPixelsY(c.y) + plat::DialogUnitsToPixelsY(c.height) / 2;
    X("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
}

bool XPlayer::StartWindowed() {
  const std::string dialog = WaitWindow(plat::Cp932ToUtf8("KESTRIVO2 起動メニュー"), 20000);
  if (dialog.empty()) return false;
  // The mode has to be chosen first, as the run button closes the choice.
  ClickControl(dialog, IDC_WINDOW);
  ClickControl(dialog, IDC_RUN);
  window_ = WaitWindow(plat::Cp932ToUtf8("KESTRIVO2 星環ノ詩"), 20000);
  const std::string geometry = X("xdotool getwindowgeometry --shell " + window_);
  return !window_.empty() && ShellValue(geometry, "WIDTH") == 640 && ShellValue(geometry, "HEIGHT") == 480;
}

bool XPlayer::StartFullScreen() {
  const std::string dialog = WaitWindow(plat::Cp932ToUtf8("KESTRIVO2 起動メニュー"), 20000);
  if (dialog.empty()) return false;
  // Return is sent without a window id and goes to whichever window has the focus, so windowfocus
  // must have taken effect first; --sync waits for that.
  X("xdotool mousemove --window " + dialog + " 20 20 windowfocus --sync " + dialog + " key Return");
  window_ = WaitWindow(plat::Cp932ToUtf8("KESTRIVO2 星環ノ詩"), 20000);
  if (window_.empty()) return false;
  // The window can be visible before it covers the screen, so its geometry is polled. For
  // "1280x1024" the first atoi stops at the x and gives 1280, the second starts behind it and
  // gives 1024.
  for (uint32_t waited = 0; waited < 20000; waited += POLL_MS) {
    const std::string geometry = X("xdotool getwindowgeometry --shell " + window_);
    if (ShellValue(geometry, "X") == 0 && ShellValue(geometry, "Y") == 0 &&
        ShellValue(geometry, "WIDTH") == std::atoi(screen_.c_str()) &&
        ShellValue(geometry, "HEIGHT") == std::atoi(screen_.c_str() + screen_.find('x') + 1))
      return true;
    plat::Sleep(POLL_MS);
  }
  return false;
}

void XPlayer::Press(const std::string& key) {
  // The pause after the release keeps two presses of one key apart.
  X("xdotool mousemove --window " + window_ + " 20 20 windowfocus --sync " + window_ + " keydown " + key +
    " sleep 0.1 keyup " + key + " sleep 0.05");
}

bool XPlayer::PressUntil(const std::string& key, const std::function<bool()>& done, uint32_t retryMs,
                         uint32_t waitMs) {
  // Each press counts as retryMs, so 10000 with 2000 allows five presses. retryMs must be above 0
  // or the count never advances. The key is pressed before the condition is first looked at.
  for (uint32_t waited = 0; waited < waitMs; waited += retryMs) {
    Press(key);
    if (WaitUntil(done, retryMs, POLL_MS)) return true;
  }
  return false;
}

bool XPlayer::WaitPictureChange(const std::vector<uint32_t>& from, uint32_t waitMs) {
  return WaitUntil([&] { return Screenshot().argb != from; }, waitMs, POLL_MS);
}

plat::gfx::DecodedImage XPlayer::Screenshot() { return Shot(window_); }

plat::gfx::DecodedImage XPlayer::ScreenScreenshot() { return Shot("root"); }

// Takes a window id or "root" for the whole screen. A picture that cannot be decoded marks the
// test as failed but does not stop it.
plat::gfx::DecodedImage XPlayer::Shot(const std::string& window) {
  const std::string file = folder_.File("shot.png");
  X("import -window " + window + " png:'" + file + "'");
  const std::string png = ReadFile(file);
  plat::gfx::DecodedImage image;
  EXPECT_TRUE(plat::gfx::DecodeImage(png.data(), png.size(), image)) << "no screenshot";
  return image;
}

bool XPlayer::WaitLog(const std::string& line, int count, uint32_t waitMs) {
  return WaitUntil(
      [&] {
        // The whole log is counted afresh on each look, so lines written before the call count
        // too.
        const std::string log = Log();
        int found = 0;
        for (size_t at = log.find(line + "\r\n"); at != std::string::npos; at = log.find(line + "\r\n", at + 1))
          ++found;
        return found >= count;
      },
      waitMs, POLL_MS);
}

int XPlayer::ExitCode(uint32_t waitMs) {
  // The file is read before the time is checked, so a wait of 0 is a single look without sleeping,
  // as the destructor needs.
  for (uint32_t waited = 0;; waited += POLL_MS) {
    const std::string rc = ReadFile(folder_.File("rc.txt"));
    if (!rc.empty()) return std::atoi(rc.c_str());
    if (waited >= waitMs) return -1;
    plat::Sleep(POLL_MS);
  }
}

void XPlayer::Signal(const std::string& name) {
  std::system(("kill -" + name + " $(cat '" + folder_.File("pid.txt") + "') 2>/dev/null").c_str());
}

std::string XPlayer::Log() const { return ReadFile(folder_.File("KST2.LOG")); }

std::string XPlayer::Errors() const { return ReadFile(folder_.File("stderr.txt")); }

// A channel of 17 makes a pixel lit, 16 does not, and alpha is ignored. An empty picture gives 0
// instead of a division by zero.
double LitShare(const plat::gfx::DecodedImage& image) {
  size_t lit = 0;
  for (uint32_t p : image.argb)
    if (((p >> 16) & 0xFF) > 16 || ((p >> 8) & 0xFF) > 16 || (p & 0xFF) > 16) ++lit;
  return image.argb.empty() ? 0.0 : static_cast<double>(lit) / static_cast<double>(image.argb.size());
}

plat::RECT LitBounds(const plat::gfx::DecodedImage& image) {
  // Starts inside out so that the first lit pixel sets all four sides; right and bottom lie one
  // past the last lit pixel. A single one at (3, 5) gives 3, 5, 4, 6. With none lit, right stays
  // 0, so callers can test right > left.
  plat::RECT r{static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), 0, 0};
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.argb[static_cast<size_t>(y) * image.width + x];
      if (((p >> 16) & 0xFF) <= 16 && ((p >> 8) & 0xFF) <= 16 && (p & 0xFF) <= 16) continue;
      r.left = std::min<int32_t>(r.left, static_cast<int32_t>(x));
      r.top = std::min<int32_t>(r.top, static_cast<int32_t>(y));
      r.right = std::max<int32_t>(r.right, static_cast<int32_t>(x) + 1);
      r.bottom = std::max<int32_t>(r.bottom, static_cast<int32_t>(y) + 1);
    }
  }
  return r;
}

// Whole ARGB values are compared, so the same colour with another alpha counts separately.
size_t ColourCount(const plat::gfx::DecodedImage& image) {
  return std::set<uint32_t>(image.argb.begin(), image.argb.end()).size();
}

}  // namespace q7test
