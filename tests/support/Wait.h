#pragma once
// Waiting on what a test needs to see, never for a fixed time: the bound only keeps a test that
// would wait forever from hanging, and is generous because the machines that run the suite are busy.
#include <cstdint>
#include <functional>

namespace q7test {

constexpr uint32_t GENEROUS_WAIT_MS = 60000;

// Polls until the condition holds; false when it has not within the wait.
bool WaitUntil(const std::function<bool()>& condition, uint32_t waitMs = GENEROUS_WAIT_MS, uint32_t pollMs = 5);

}  // namespace q7test
