/*
 * Sends time queries and sleeps through an atomic pointer to the current ClockSource, initially
 * the monotonic system one. The pointer does not own its target, so an installed source must
 * outlive its use.
 */
#include "platform/clock/Clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace plat {
namespace {

class SystemClock final : public ClockSource {
 public:
  uint32_t Now() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // The narrowing wraps after about 49.7 days; unsigned subtraction of two readings still gives
    // the right interval across it.
    return static_cast<uint32_t>(ms);
  }
  void Sleep(uint32_t ms) override {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep writes the remaining time back into ts, so the loop sleeps only the
    // rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
};

SystemClock systemClock;
std::atomic<ClockSource*> currentClock{&systemClock};

}  // namespace

uint32_t TimeGetTime() { return currentClock.load()->Now(); }
void Sleep(uint32_t ms) { currentClock.load()->Sleep(ms); }
void TimeBeginPeriod(uint32_t) {}
void TimeEndPeriod(uint32_t) {}
void SetClockSource(ClockSource* source) { currentClock.store(source ? source : &systemClock); }

double PreciseMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace plat
