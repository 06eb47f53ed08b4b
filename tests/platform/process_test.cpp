#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/process/Process.h"
#include "platform/process/QuitSignal.h"

namespace {

int ExitStatusOf(int code) {
  const pid_t pid = fork();
  if (pid == 0) plat::ExitProcess(code);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

TEST(Process, ExitCodes) {
  EXPECT_EQ(ExitStatusOf(0), 0);
  EXPECT_EQ(ExitStatusOf(3), 3);
  EXPECT_EQ(ExitStatusOf(-1), 255);
}

// In a child of its own, as the handlers are the process's: 0 when the signal was caught, recorded
// and woke the pipe, which drains while the request stays.
int QuitSignalCheck(int sig) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (plat::QuitSignalled() || plat::QuitSignalFd() >= 0) _exit(1);
    plat::CatchQuitSignals();
    raise(sig);
    pollfd wake{plat::QuitSignalFd(), POLLIN, 0};
    if (!plat::QuitSignalled() || poll(&wake, 1, 0) != 1) _exit(2);
    plat::DrainQuitSignalFd();
    if (poll(&wake, 1, 0) != 0 || !plat::QuitSignalled()) _exit(3);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(Process, QuitSignalsAreRecordedNotFatal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(QuitSignalCheck(sig), 0) << strsignal(sig);
}

TEST(Process, ComStubsSucceed) {
  EXPECT_TRUE(plat::CoInitializeEx());
  plat::CoUninitialize();
}

TEST(Process, MemoryBlocks) {
  EXPECT_EQ(plat::VirtualAlloc(0), nullptr);
  auto* block = static_cast<unsigned char*>(plat::VirtualAlloc(4096));
  ASSERT_NE(block, nullptr);
  unsigned char zeros[4096] = {};
  EXPECT_EQ(std::memcmp(block, zeros, sizeof zeros), 0);
  EXPECT_TRUE(plat::VirtualFree(block));
  EXPECT_FALSE(plat::VirtualFree(nullptr));
}

}  // namespace
