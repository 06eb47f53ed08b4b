/*
 * Runs test code in a forked child, checks who owns a file, and ends processes by signal, polling
 * /proc until the process is gone or a zombie.
 */
#include "tests/support/ChildProcess.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/Wait.h"

namespace q7test {

ChildResult RunInChild(const std::function<std::string()>& prepare, const std::function<void()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, ""};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string report = prepare();
    if (write(fds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(101);
    close(fds[1]);
    body();
    // _exit skips the atexit handlers and stdio flushing inherited from the parent test.
    _exit(102);
  }
  // While the parent held its own write end open, the read loop would never see end of file.
  close(fds[1]);
  std::string report;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return {-1, report};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, report};
}

bool OwnedByThisUser(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && st.st_uid == getuid();
}

bool StopProcess(int pid) {
  if (pid <= 0) return false;
  if (kill(pid, SIGTERM) != 0) return true;
  return WaitUntil([pid] {
    // The state follows the parenthesised command name in /proc/PID/stat.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // Searching from the end copes with a command name that itself contains a parenthesis.
    const size_t close = line.rfind(')');
    return close == std::string::npos || line.compare(close + 1, 2, " Z") == 0;
  }, GENEROUS_WAIT_MS, 20);
}

}  // namespace q7test
