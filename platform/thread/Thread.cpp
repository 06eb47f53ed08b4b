/*
 * Provides events that threads can wait on singly or in groups, and a thread wrapper that keeps
 * its body's exit code. A single wait sleeps on the event's own condition variable, while a wait
 * on several events puts one stack-based Waiter into each event's list and sleeps on that. Being
 * woken by a Waiter is only a hint: the flags are tested again under each event's mutex, so an
 * auto-reset event goes to one wait.
 */
#include "platform/thread/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace plat {

struct Event::Waiter {
  std::mutex mutex;
  std::condition_variable cv;
  bool woken = false;
  void Wake() {
    std::lock_guard<std::mutex> lock(mutex);
    woken = true;
    cv.notify_all();
  }
};

Event::Event(bool manualReset, bool initiallySet) : manualReset_(manualReset), set_(initiallySet) {}

Event::~Event() = default;

// The waiters are woken under the event's lock: a waiter removes itself under that lock before it
// returns, so none can be gone while it is woken.
void Event::Set() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = true;
  cv_.notify_all();
  for (Waiter* w : waiters_) w->Wake();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

bool Event::TryConsumeLocked() {
  if (!set_) return false;
  if (!manualReset_) set_ = false;
  return true;
}

bool Event::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (timeoutMs == INFINITE) {
    cv_.wait(lock, [this] { return set_; });
  } else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return set_; })) {
    return false;
  }
  return TryConsumeLocked();
}

int WaitForMultipleObjects(std::span<Event* const> events, uint32_t timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  Event::Waiter waiter;
  for (Event* e : events) {
    std::lock_guard<std::mutex> lock(e->mutex_);
    e->waiters_.push_back(&waiter);
  }
  int result = WAIT_TIMEOUT;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(waiter.mutex);
      // Cleared before the scan, not after it: a Set that lands during the scan makes it true
      // again, so the wait below returns at once instead of missing the event.
      waiter.woken = false;
    }
    for (size_t i = 0; i < events.size() && result == WAIT_TIMEOUT; ++i) {
      std::lock_guard<std::mutex> lock(events[i]->mutex_);
      if (events[i]->TryConsumeLocked()) result = static_cast<int>(i);
    }
    if (result != WAIT_TIMEOUT) break;
    std::unique_lock<std::mutex> lock(waiter.mutex);
    if (timeoutMs == INFINITE) {
      waiter.cv.wait(lock, [&] { return waiter.woken; });
    } else if (!waiter.cv.wait_until(lock, deadline, [&] { return waiter.woken; })) {
      // Set locks the event first and the waiter second; keeping the waiter locked while locking
      // events here could deadlock.
      lock.unlock();
      // One last look: an event may have been set right at the deadline.
      for (size_t i = 0; i < events.size() && result == WAIT_TIMEOUT; ++i) {
        std::lock_guard<std::mutex> elock(events[i]->mutex_);
        if (events[i]->TryConsumeLocked()) result = static_cast<int>(i);
      }
      break;
    }
  }
  // The waiter lives on this stack, so its pointer must leave every list before the return. An
  // event passed twice was added twice, and the first pass removes both entries.
  for (Event* e : events) {
    std::lock_guard<std::mutex> lock(e->mutex_);
    e->waiters_.erase(std::remove(e->waiters_.begin(), e->waiters_.end(), &waiter), e->waiters_.end());
  }
  return result;
}

struct Thread::State {
  std::atomic<bool> running{false};
  std::atomic<uint32_t> exitCode{0};
};

Thread::~Thread() { Join(); }

bool Thread::Start(std::function<uint32_t()> body) {
  if (thread_.joinable()) {
    if (IsRunning()) return false;
    thread_.join();  // the last body has returned; its thread object is done with
  }
  state_ = std::make_shared<State>();
  // Set before the thread exists, so a body that returns at once cannot have its false
  // overwritten.
  state_->running = true;
  auto state = state_;
  try {
    thread_ = std::thread([state, body = std::move(body)] {
      // Stored before running is cleared: whoever sees the thread as finished also reads its final
      // code.
      state->exitCode = body();
      state->running = false;
    });
  } catch (...) {
    state_->running = false;
    return false;
  }
  return true;
}

bool Thread::IsRunning() const { return state_ && state_->running; }

uint32_t Thread::ExitCode() const { return state_ ? state_->exitCode.load() : 0; }

void Thread::Join() {
  if (thread_.joinable()) thread_.join();
}

void Thread::SetCurrentBelowNormalPriority() {
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
}

}  // namespace plat
