// Q7System from its start-up dialog to its goodbye line, on a private X server: the dialog is
// driven with the pointer and real key events, the game window must appear at 640 x 480, and
// Escape must end the program with exit code 0 and the log lines in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/dialog/Dialog.h"
#include "platform/text/Text.h"
#include "tests/scenes/SceneDataSet.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace {

using q7test::Shell;

std::string Utf8(const char* cp932) { return plat::Cp932ToUtf8(cp932); }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> LogLines(const std::string& path);

// An X server of the test's own, so that no other test's windows or keys get in the way.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    // Xvfb picks a free display number itself and writes it to the file. Without -noreset it would
    // reset whenever its last client (a window search) leaves, and refuse a client meanwhile.
    std::string file = Shell("mktemp");
    pid_ = Shell("Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>'" + file +
                 "' >/dev/null 2>&1 & echo $!");
    q7test::WaitUntil([&] {
      const std::string number = Slurp(file);
      if (!number.empty() && number.back() == '\n') display_ = ":" + number.substr(0, number.size() - 1);
      return !display_.empty();
    }, q7test::GENEROUS_WAIT_MS, 25);
    Shell("rm -f '" + file + "'");
    if (display_.empty()) {
      q7test::StopProcess(std::stoi(pid_));
      pid_.clear();
    }
  }
  ~PrivateDisplay() {
    if (!pid_.empty()) q7test::StopProcess(std::stoi(pid_));
  }
  bool Up() const { return !pid_.empty(); }
  // The command with this display.
  std::string Env() const { return "DISPLAY=" + display_ + " "; }

 private:
  std::string display_;
  std::string pid_;
};

// The game started in the current folder, which holds only the title scene's files; message boxes
// are recorded, not shown.
class GameRun {
 public:
  // env: the environment of the program and of the X tools, e.g. PrivateDisplay::Env().
  GameRun(const std::string& env, const std::string& folder) : env_(env), folder_(folder) {
    scenedata::WriteTitleScene(folder);
    Shell("cd '" + folder + "' && (" + env + "SDL_AUDIODRIVER=dummy '" Q7SYSTEM_PATH
          "' >stdout.txt 2>stderr.txt & echo $! > pid.txt; wait $!; echo $? > rc.txt) >/dev/null 2>&1 &");
  }
  ~GameRun() {
    if (ExitCode(0) < 0) Shell("kill $(cat '" + folder_ + "/pid.txt') 2>/dev/null");
  }

  // The id of the visible window with this UTF-8 title, within a generous wait; "" when none.
  std::string WaitWindow(const std::string& title) {
    std::string id;
    q7test::WaitUntil([&] { return !(id = FindWindow(title)).empty(); }, q7test::GENEROUS_WAIT_MS, 50);
    return id;
  }
  // True once the log holds the line (CP932 text given in UTF-8 source), within a generous wait.
  bool WaitLogLine(const std::string& line) {
    return q7test::WaitUntil([&] {
      const std::vector<std::string> log = LogLines(folder_ + "/KST2.LOG");
      return std::find(log.begin(), log.end(), line) != log.end();
    }, q7test::GENEROUS_WAIT_MS, 50);
  }
  // Presses the key in the window until the program has ended: a key sent before the main loop
  // reads its window's events is sent again.
  bool KeyUntilExit(const std::string& id, const std::string& key) {
    return q7test::WaitUntil([&] {
      Key(id, key);
      return ExitCode(2000) >= 0;
    }, q7test::GENEROUS_WAIT_MS, 0);
  }
  bool WindowExists(const std::string& title) { return !FindWindow(title).empty(); }
  // SDL titles are UTF8_STRING properties, which xdotool's name search does not read: list the
  // windows with xwininfo in a UTF-8 locale instead.
  std::string FindWindow(const std::string& title) {
    std::string ids = Shell(env_ + "LC_ALL=C.UTF-8 xwininfo -root -tree -int | grep -F '\"" + title +
                            "\":' | awk '{print $1}'");
    std::istringstream list(ids);
    for (std::string id; list >> id;)
      if (!Shell(env_ + "xwininfo -id " + id + " 2>/dev/null | grep -F IsViewable").empty()) return id;
    return "";
  }
  std::string Geometry(const std::string& id) {
    return Shell(env_ + "xdotool getwindowgeometry --shell " + id);
  }
  // Clicks at dialog units (x, y) plus a pixel offset inside the window.
  void Click(const std::string& id, int x, int y, int dx, int dy) {
    std::string g = Geometry(id);
    int wx = std::stoi(g.substr(g.find("X=") + 2));
    int wy = std::stoi(g.substr(g.find("Y=") + 2));
    int px = wx + plat::DialogUnitsToPixelsX(x) + dx;
    int py = wy + plat::DialogUnitsToPixelsY(y) + dy;
    Shell(env_ + "xdotool mousemove --sync " + std::to_string(px) + " " + std::to_string(py) + " click 1");
  }
  void Key(const std::string& id, const std::string& key) {
    Shell(env_ + "xdotool mousemove --window " + id + " 20 20 windowfocus --sync " + id + " key " + key);
  }
  // Asks the program to quit as the desktop would.
  void Terminate() { Signal("TERM"); }
  void Signal(const std::string& name) { Shell("kill -" + name + " $(cat '" + folder_ + "/pid.txt')"); }
  // The exit code once the program has ended within the wait, else -1.
  int ExitCode(uint32_t waitMs) {
    std::string rc;
    q7test::WaitUntil([&] { return !(rc = Slurp(folder_ + "/rc.txt")).empty(); }, waitMs, 50);
    return rc.empty() ? -1 : std::stoi(rc);
  }
  // The game's log and standard error, for a failure message.
  std::string Reports() const { return Slurp(folder_ + "/KST2.LOG") + Slurp(folder_ + "/stderr.txt"); }

 private:
  std::string env_;
  std::string folder_;
};

std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::string text = Slurp(path);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// True when every wanted line appears in the log, in this order.
bool InOrder(const std::vector<std::string>& log, const std::vector<std::string>& wanted) {
  size_t i = 0;
  for (const std::string& line : log)
    if (i < wanted.size() && line == wanted[i]) ++i;
  return i == wanted.size();
}

const std::string dialogTitle = Utf8("KESTRIVO2 起動メニュー");
const std::string gameTitle = Utf8("KESTRIVO2 星環ノ詩");

TEST(StartupE2eTest, WindowedRunEndsOnEscape) {
  PrivateDisplay x;
  ASSERT_TRUE(x.Up());
  q7test::ScopedTempDir folder;
  GameRun game(x.Env(), folder.path());

  std::string dialog = game.WaitWindow(dialogTitle);
  ASSERT_FALSE(dialog.empty()) << game.Reports();
  game.Key(dialog, "Escape");  // ignored by the start-up dialog
  plat::Sleep(300);
  EXPECT_TRUE(game.WindowExists(dialogTitle));
  game.Click(dialog, 10, 35, 8, 8);    // "ウィンドウ"
  game.Click(dialog, 141, 155, 46, 16);  // "実行"

  std::string window = game.WaitWindow(gameTitle);
  ASSERT_FALSE(window.empty()) << Slurp(folder.File("stderr.txt"));
  std::string geometry = game.Geometry(window);
  EXPECT_NE(geometry.find("WIDTH=640\n"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("HEIGHT=480"), std::string::npos) << geometry;
  EXPECT_FALSE(game.WindowExists(dialogTitle));

  // The main loop runs once the sounds are loaded.
  ASSERT_TRUE(game.WaitLogLine("サウンドロード終了"));
  ASSERT_TRUE(game.KeyUntilExit(window, "Escape"));
  EXPECT_EQ(game.ExitCode(0), 0) << Slurp(folder.File("stderr.txt"));

  std::vector<std::string> log = LogLines(folder.File("KST2.LOG"));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "[LOGFILE INIT]");
  EXPECT_EQ(log[1], "起動します");
  EXPECT_TRUE(InOrder(log, {"Windowモードで起動します", "Direct3Dクラスの初期化に成功しました", "サウンドロード開始",
                            "サウンドロード終了",
                            "DestroyWindowに成功しました。"}));
  EXPECT_EQ(log.back(), "KESTRIVO2を終了します。また、あそんでね。");
}

TEST(StartupE2eTest, CancelEndsWithoutWindow) {
  PrivateDisplay x;
  ASSERT_TRUE(x.Up());
  q7test::ScopedTempDir folder;
  GameRun game(x.Env(), folder.path());

  std::string dialog = game.WaitWindow(dialogTitle);
  ASSERT_FALSE(dialog.empty()) << game.Reports();
  game.Click(dialog, 68, 155, 47, 16);  // "キャンセル"
  EXPECT_EQ(game.ExitCode(q7test::GENEROUS_WAIT_MS), 0) << Slurp(folder.File("stderr.txt"));
  EXPECT_EQ(LogLines(folder.File("KST2.LOG")),
            (std::vector<std::string>{"[LOGFILE INIT]", "起動します", "KESTRIVO2を終了します。また、あそんでね。"}));
}

TEST(StartupE2eTest, EnterTakesThePresetsAndEscapeEndsFullScreen) {
  PrivateDisplay x;
  ASSERT_TRUE(x.Up());
  q7test::ScopedTempDir folder;
  GameRun game(x.Env(), folder.path());

  std::string dialog = game.WaitWindow(dialogTitle);
  ASSERT_FALSE(dialog.empty()) << game.Reports();
  game.Key(dialog, "Return");  // the default button "実行"

  std::string window = game.WaitWindow(gameTitle);
  ASSERT_FALSE(window.empty()) << Slurp(folder.File("stderr.txt"));
  ASSERT_TRUE(game.WaitLogLine("サウンドロード終了"));
  ASSERT_TRUE(game.KeyUntilExit(window, "Escape"));
  EXPECT_EQ(game.ExitCode(0), 0) << Slurp(folder.File("stderr.txt"));
  std::vector<std::string> log = LogLines(folder.File("KST2.LOG"));
  // Without a window manager the screen does not change size; the device reports the mode.
  EXPECT_TRUE(InOrder(log, {"起動します", "フルスクリーンで起動します", "Direct3Dクラスの初期化に成功しました",
                            "DestroyWindowに成功しました。",
                            "KESTRIVO2を終了します。また、あそんでね。"}));
}

// A quit signal ends the game as a closed window does, whether the start-up dialog or the game
// window shows.
TEST(StartupE2eTest, QuitSignalsEndTheGameNormally) {
  const std::vector<std::pair<std::string, bool>> cases = {{"TERM", false}, {"TERM", true}, {"INT", true}, {"HUP", true}};
  for (const auto& [signal, inGame] : cases) {
    SCOPED_TRACE(signal + (inGame ? " in the game" : " at the start-up dialog"));
    PrivateDisplay x;
    ASSERT_TRUE(x.Up());
    q7test::ScopedTempDir folder;
    GameRun game(x.Env(), folder.path());
    std::string dialog = game.WaitWindow(dialogTitle);
    ASSERT_FALSE(dialog.empty()) << game.Reports();
    if (inGame) {
      game.Click(dialog, 10, 35, 8, 8);      // "ウィンドウ"
      game.Click(dialog, 141, 155, 46, 16);  // "実行"
      ASSERT_FALSE(game.WaitWindow(gameTitle).empty()) << Slurp(folder.File("stderr.txt"));
      ASSERT_TRUE(game.WaitLogLine("サウンドロード終了"));
    }
    game.Signal(signal);
    EXPECT_EQ(game.ExitCode(q7test::GENEROUS_WAIT_MS), 0) << Slurp(folder.File("stderr.txt"));
    std::vector<std::string> log = LogLines(folder.File("KST2.LOG"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "KESTRIVO2を終了します。また、あそんでね。");
    if (inGame) {
      // The window still stood when the loop ended, so the shutdown destroys it.
      EXPECT_TRUE(InOrder(log, {"サウンドロード終了", "DestroyWindowに成功しました。"}));
    }
  }
}

TEST(StartupE2eTest, WithoutDialogTheGameStartsWithThePresets) {
  // No X display: the dialog cannot be shown; the game window is made off screen.
  q7test::ScopedTempDir folder;
  GameRun game("env -u DISPLAY SDL_VIDEODRIVER=offscreen ", folder.path());
  ASSERT_TRUE(game.WaitLogLine("サウンドロード終了"));
  game.Terminate();
  EXPECT_EQ(game.ExitCode(q7test::GENEROUS_WAIT_MS), 0) << Slurp(folder.File("stderr.txt"));
  std::vector<std::string> log = LogLines(folder.File("KST2.LOG"));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[2], "起動メニューを表示できませんでした。既定の設定で起動します");
  // Full screen with a 16-bit screen.
  EXPECT_TRUE(InOrder(log, {"フルスクリーンで起動します", "画面モードをD3DFMT_R5G6B5に設定します",
                            "Direct3Dクラスの初期化に成功しました", "サウンドロード終了",
                            "KESTRIVO2を終了します。また、あそんでね。"}));
}

TEST(StartupE2eTest, OnlyTheTestBuildRecordsItsMessageBoxes) {
  // An empty folder: the loading picture is missing, which is fatal with a message box. Without a
  // display no box can be shown; the shipped game says so whatever its environment holds.
  struct Case {
    const char* program;
    const char* line;
  };
  const Case cases[] = {{Q7SYSTEM_SHIPPED_PATH, "MessageBox (not shown) ["}, {Q7SYSTEM_PATH, "MessageBox ["}};
  for (const Case& c : cases) {
    q7test::ScopedTempDir folder;
    Shell("cd '" + folder.path() + "' && env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy Q7_MSGBOX=record '" +
          c.program + "' >stdout.txt 2>stderr.txt; echo $? > rc.txt");
    const std::string errors = Slurp(folder.File("stderr.txt"));
    EXPECT_EQ(errors.rfind(c.line, 0), 0u) << c.program << ": " << errors;
    EXPECT_EQ(Slurp(folder.File("rc.txt")), "255\n") << c.program;
  }
}

}  // namespace
