/*
 * Checks process exit in a child, so that ending the process does not end the test run, and the
 * COM and memory-block calls in the test process itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/process/Process.h"
#include "tests/support/ChildProcess.h"

namespace {

int ExitStatusOf(int code) {
  return q7test::RunInChild([] { return std::string(); }, [code] { plat::ExitProcess(code); }).exitCode;
}

TEST(Process, ExitCodes) {
  EXPECT_EQ(ExitStatusOf(0), 0);
  EXPECT_EQ(ExitStatusOf(3), 3);
  // An exit status keeps only the low 8 bits, so -1 comes back as 255.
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
