#pragma once
// Millisecond clock of the frame pacing (timeGetTime, Sleep), replaceable in tests.
#include <cstdint>

namespace plat {

// A source of time. The system source is monotonic; tests install their own.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual uint32_t Now() = 0;
  virtual void Sleep(uint32_t ms) = 0;
};

// Milliseconds of a monotonic clock, wrapping at 2^32.
uint32_t TimeGetTime();
void Sleep(uint32_t ms);
// Timer resolution requests; the system clock is fine-grained already.
void TimeBeginPeriod(uint32_t ms);
void TimeEndPeriod(uint32_t ms);

// Milliseconds of the monotonic system clock to the nanosecond, for measuring: never replaced by a
// clock source.
double PreciseMilliseconds();

// Installs a clock source for TimeGetTime and Sleep; nullptr restores the system clock.
void SetClockSource(ClockSource* source);

}  // namespace plat
