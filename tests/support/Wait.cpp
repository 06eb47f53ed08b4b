/*
 * Polls a condition, testing it at least once even with a zero wait.
 */
#include "tests/support/Wait.h"

#include "platform/clock/Clock.h"

namespace q7test {

bool WaitUntil(const std::function<bool()>& condition, uint32_t waitMs, uint32_t pollMs) {
  const uint32_t start = plat::TimeGetTime();
  for (;;) {
    if (condition()) return true;
    // Unsigned subtraction stays right when the clock wraps past 0.
    if (plat::TimeGetTime() - start >= waitMs) return false;
    plat::Sleep(pollMs);
  }
}

}  // namespace q7test
