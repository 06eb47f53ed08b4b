#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/process/Process.h"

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
