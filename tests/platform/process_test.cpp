#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/process/Process.h"
#include "platform/process/QuitSignal.h"
#include "tests/support/ChildProcess.h"

namespace {

int ExitStatusOf(int code) {
  return q7test::RunInChild([] { return std::string(); }, [code] { plat::ExitProcess(code); }).exitCode;
}

TEST(Process, ExitCodes) {
  EXPECT_EQ(ExitStatusOf(0), 0);
  EXPECT_EQ(ExitStatusOf(3), 3);
  EXPECT_EQ(ExitStatusOf(-1), 255);
}

// In a child of its own, as the handlers are the process's: the signal is recorded, not fatal,
// and wakes the pipe once; the request outlasts the drain.
TEST(Process, QuitSignalsAreRecordedNotFatal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const q7test::ChildResult child = q7test::RunInChild(
        [sig] {
          if (plat::QuitSignalled() || plat::QuitSignalFd() >= 0) return std::string("set before");
          plat::CatchQuitSignals();
          std::raise(sig);
          if (!plat::QuitSignalled()) return std::string("not recorded");
          if (!plat::DrainQuitSignalFd()) return std::string("no wake-up");
          if (plat::DrainQuitSignalFd()) return std::string("not drained");
          return std::string(plat::QuitSignalled() ? "ok" : "forgotten");
        },
        [] {});
    EXPECT_EQ(child.report, "ok") << sig;
    EXPECT_EQ(child.exitCode, 102) << sig;
  }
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
