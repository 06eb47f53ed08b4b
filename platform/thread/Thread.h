#pragma once
// Threads and synchronisation: recursive critical sections, events, waits on several events.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace plat {

constexpr uint32_t INFINITE = 0xFFFFFFFFu;
constexpr int WAIT_TIMEOUT = -1;

// A recursive lock (CRITICAL_SECTION).
class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  // For std::lock_guard and friends.
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

// A Win32-style event: manual reset (stays set until Reset) or auto reset (one wait consumes it).
class Event {
 public:
  Event(bool manualReset, bool initiallySet);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // True when the event was set within the timeout (milliseconds, or INFINITE).
  bool Wait(uint32_t timeoutMs);

 private:
  friend int WaitForMultipleObjects(std::span<Event* const> events, uint32_t timeoutMs);
  struct Waiter;
  bool TryConsumeLocked();

  const bool manualReset_;
  bool set_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Waiter*> waiters_;
};

// Waits until any of the events is set; returns its index (the first set one), or WAIT_TIMEOUT.
int WaitForMultipleObjects(std::span<Event* const> events, uint32_t timeoutMs);

// A thread that runs one function and keeps its exit code (CreateThread / GetExitCodeThread).
class Thread {
 public:
  Thread() = default;
  ~Thread();  // joins
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs the body on a new thread; false while an earlier body still runs.
  bool Start(std::function<uint32_t()> body);
  // True from Start until the body has returned (GetExitCodeThread == STILL_ACTIVE).
  bool IsRunning() const;
  // The body's result once it has returned.
  uint32_t ExitCode() const;
  bool Joinable() const { return thread_.joinable(); }
  void Join();
  // Lowers the calling thread's scheduling priority (THREAD_PRIORITY_BELOW_NORMAL).
  static void SetCurrentBelowNormalPriority();

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace plat
