/*
 * Checks the platform clock against real time, then through a fake source whose time moves only
 * when it is told to sleep.
 */
#include <gtest/gtest.h>

#include "platform/clock/Clock.h"

namespace {

class FakeClock : public plat::ClockSource {
 public:
  uint32_t Now() override { return now; }
  void Sleep(uint32_t ms) override {
    now += ms;
    ++sleeps;
  }
  uint32_t now = 0xFFFFFFF0u;
  int sleeps = 0;
};

TEST(Clock, SystemClockIsMonotonicAndSleeps) {
  const uint32_t start = plat::TimeGetTime();
  plat::Sleep(20);
  const uint32_t elapsed = plat::TimeGetTime() - start;
  EXPECT_GE(elapsed, 20u);
  EXPECT_LT(elapsed, 60000u);
}

TEST(Clock, InstalledSourceReplacesTheSystemClock) {
  FakeClock fake;
  plat::SetClockSource(&fake);
  const uint32_t before = plat::TimeGetTime();
  plat::Sleep(0x20);
  EXPECT_EQ(before, 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10, yet the unsigned difference is still 0x20.
  EXPECT_EQ(plat::TimeGetTime(), 0x10u);  // wrapped
  EXPECT_EQ(plat::TimeGetTime() - before, 0x20u);
  EXPECT_EQ(fake.sleeps, 1);
  // The fake lives on this stack frame, so it is uninstalled before it goes out of scope.
  plat::SetClockSource(nullptr);
  plat::Sleep(1);
  EXPECT_EQ(fake.sleeps, 1);
}

}  // namespace
