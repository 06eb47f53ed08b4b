#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/thread/Thread.h"

namespace {

TEST(Thread, CriticalSectionIsRecursiveAndExclusive) {
  plat::CriticalSection lock;
  lock.Enter();
  lock.Enter();
  bool otherGotIt = true;
  std::thread([&] { otherGotIt = lock.TryEnter(); }).join();
  EXPECT_FALSE(otherGotIt);
  lock.Leave();
  lock.Leave();
  std::thread([&] {
    otherGotIt = lock.TryEnter();
    if (otherGotIt) lock.Leave();
  }).join();
  EXPECT_TRUE(otherGotIt);
}

TEST(Thread, ManualAndAutoResetEvents) {
  plat::Event manual(true, false), automatic(false, true);
  EXPECT_FALSE(manual.Wait(0));
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));  // stays set
  manual.Reset();
  EXPECT_FALSE(manual.Wait(10));

  EXPECT_TRUE(automatic.Wait(0));  // initially set; the wait consumes it
  EXPECT_FALSE(automatic.Wait(0));
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    automatic.Set();
  });
  EXPECT_TRUE(automatic.Wait(plat::INFINITE));
  setter.join();
  EXPECT_FALSE(automatic.IsSet());
}

TEST(Thread, WaitForMultipleObjects) {
  plat::Event a(false, false), b(false, false), c(true, false);
  plat::Event* events[] = {&a, &b, &c};
  EXPECT_EQ(plat::WaitForMultipleObjects(events, 10), plat::WAIT_TIMEOUT);

  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    b.Set();
  });
  EXPECT_EQ(plat::WaitForMultipleObjects(events, plat::INFINITE), 1);
  setter.join();
  EXPECT_FALSE(b.IsSet());  // consumed by the wait

  a.Set();
  c.Set();
  EXPECT_EQ(plat::WaitForMultipleObjects(events, 0), 0);  // the first set one
  EXPECT_TRUE(c.IsSet());                                  // the others are untouched
  EXPECT_EQ(plat::WaitForMultipleObjects(events, 0), 2);
}

TEST(Thread, RunsABodyAndKeepsItsExitCode) {
  plat::Event go(true, false);
  plat::Thread thread;
  ASSERT_TRUE(thread.Start([&] {
    go.Wait(plat::INFINITE);
    return 7u;
  }));
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_FALSE(thread.Start([] { return 0u; }));  // one body at a time
  go.Set();
  thread.Join();
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.ExitCode(), 7u);

  // A thread whose body has returned may be started again without a Join first.
  std::atomic<int> ran{0};
  ASSERT_TRUE(thread.Start([&] {
    plat::Thread::SetCurrentBelowNormalPriority();
    ran = 1;
    return 3u;
  }));
  while (thread.IsRunning()) std::this_thread::yield();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(thread.ExitCode(), 3u);
  ASSERT_TRUE(thread.Start([] { return 4u; }));
  thread.Join();
  EXPECT_EQ(thread.ExitCode(), 4u);
}

TEST(Thread, SetRacesWaitsThatReturnAtOnce) {
  // One thread sets as fast as it can while the other waits in a loop: a wait may take the event and
  // return while the setter is still waking it.
  {
    constexpr int TAKES = 20000;
    plat::Event ping(false, false), done(true, false);
    std::atomic<int> taken{0};
    std::thread waiter([&] {
      plat::Event* const events[] = {&done, &ping};
      while (plat::WaitForMultipleObjects(events, plat::INFINITE) == 1) ++taken;
    });
    while (taken < TAKES) ping.Set();
    done.Set();
    waiter.join();
    EXPECT_GE(taken, TAKES);
  }
  // The same in lockstep, with auto-reset and manual-reset events.
  constexpr int ROUNDS = 20000;
  for (bool manual : {false, true}) {
    SCOPED_TRACE(manual);
    plat::Event ping(manual, false), pong(false, false), never(true, false);
    int taken = 0;
    std::thread waiter([&] {
      plat::Event* const events[] = {&never, &ping};
      for (int i = 0; i < ROUNDS; ++i) {
        if (plat::WaitForMultipleObjects(events, plat::INFINITE) == 1) ++taken;
        if (manual) ping.Reset();
        pong.Set();
      }
    });
    for (int i = 0; i < ROUNDS; ++i) {
      ping.Set();
      ASSERT_TRUE(pong.Wait(plat::INFINITE));
    }
    waiter.join();
    EXPECT_EQ(taken, ROUNDS);
    EXPECT_FALSE(ping.IsSet());
  }
}

}  // namespace
