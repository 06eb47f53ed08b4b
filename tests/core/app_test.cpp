#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApplication.h"
#include "platform/clock/Clock.h"
#include "platform/profile/Profile.h"
#include "tests/support/TempDir.h"

namespace {

// A clock that only moves when told to; Sleep advances it.
class FakeClock : public plat::ClockSource {
 public:
  uint32_t Now() override { return now; }
  void Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms;
  }
  uint32_t now = 5000;
  std::vector<uint32_t> sleeps;
};

class PacingTest : public ::testing::Test {
 protected:
  PacingTest() { plat::SetClockSource(&clock); }
  ~PacingTest() override { plat::SetClockSource(nullptr); }

  // Calls WaitNextFrame at the given time.
  bool At(uint32_t t) {
    clock.now = t;
    return app.WaitNextFrame();
  }

  FakeClock clock;
  CApplication app;
};

TEST_F(PacingTest, FrameStartsSixteenMillisecondsAfterThePrevious) {
  EXPECT_FALSE(At(5000));  // the first call only takes the times
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{1});
  EXPECT_FALSE(At(5015));
  uint8_t odd = app.oddFrame;
  EXPECT_TRUE(At(5016));
  EXPECT_NE(app.oddFrame, odd);
  EXPECT_EQ(app.lastFrameTime, 5016u);
  EXPECT_EQ(clock.sleeps.size(), 2u);  // a frame start does not sleep
}

TEST_F(PacingTest, LateFrameIsNotMadeUp) {
  At(5000);
  EXPECT_TRUE(At(5040));   // 40 ms late: one frame
  EXPECT_FALSE(At(5041));  // no catch-up frame
  EXPECT_FALSE(At(5055));
  EXPECT_TRUE(At(5056));   // due 16 ms after the late one started
}

TEST_F(PacingTest, FramesPerSecondCountsTheLastWholeSecond) {
  At(5000);
  int frames = 0;
  for (uint32_t t = 5016; t < 6000; t += 16) frames += At(t);
  EXPECT_EQ(frames, 62);
  EXPECT_EQ(app.framesPerSecond, 0);  // no whole second yet
  EXPECT_FALSE(At(6000));              // the boundary is counted on a call that starts no frame
  EXPECT_EQ(app.framesPerSecond, 62);
  frames = 0;
  for (uint32_t t = 6008; t < 7000; t += 32) frames += At(t);  // slow frames: 31
  EXPECT_EQ(frames, 31);
  EXPECT_EQ(app.framesPerSecond, 62);  // kept until the next boundary
  At(7000);
  EXPECT_EQ(app.framesPerSecond, 31);
}

TEST_F(PacingTest, TimesWrapAround) {
  At(0xFFFFFFF8u);
  EXPECT_FALSE(At(0xFFFFFFFFu));
  EXPECT_TRUE(At(8));  // 16 ms later across the wrap
}

TEST(ApplicationTest, StartsWithItsDefaults) {
  CApplication app;
  EXPECT_EQ(app.frameInterval, 16u);
  EXPECT_EQ(app.quitRequested, 0);
  EXPECT_EQ(app.framesPerSecond, 0);
  EXPECT_EQ(app.oddFrame, 0);
  ASSERT_FALSE(app.programDirectory.empty());
  EXPECT_EQ(app.programDirectory.back(), '/');
  EXPECT_FALSE(app.graphic);
}

TEST(ApplicationTest, ExtConfigComesFromTheProgramDirectory) {
  q7test::ScopedTempDir dir;
  CApplication app;
  app.extFlag = 7;
  app.ReadExtConfig();
  EXPECT_EQ(app.extFlag, 0u);  // no "extcfg.ini" beside the test program

  // A file in the current directory is not the one read.
  q7test::WriteFile(dir.File("extcfg.ini"), "[EXTCONFIG]\r\nflag=1\r\n");
  app.ReadExtConfig();
  EXPECT_EQ(app.extFlag, 0u);

  app.programDirectory = dir.path() + "/";
  app.ReadExtConfig();
  EXPECT_EQ(app.extFlag, 1u);
}

TEST(ApplicationTest, WindowProcedureQuitsOnCloseAndEscapeOnly) {
  CApplication app;
  app.WindowProc(nullptr, plat::WM_KEYDOWN, 0x41, 0);
  app.WindowProc(nullptr, plat::WM_SETCURSOR, 0, 0);
  EXPECT_EQ(app.quitRequested, 0);
  app.WindowProc(nullptr, plat::WM_KEYDOWN, plat::VK_ESCAPE, 0);
  EXPECT_EQ(app.quitRequested, 1);

  CApplication closing;
  closing.WindowProc(nullptr, plat::WM_CLOSE, 0, 0);
  EXPECT_EQ(closing.quitRequested, 1);
}

}  // namespace
