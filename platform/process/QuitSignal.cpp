#include "platform/process/QuitSignal.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace plat {
namespace {

std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
int wakeFds[2] = {-1, -1};

// Only async-signal-safe work: a lock-free store and one write.
void OnQuitSignal(int) {
  const int saved = errno;
  signalled.store(true);
  const char byte = 1;
  if (write(wakeFds[1], &byte, 1) < 0) {
    // A full pipe already wakes its reader.
  }
  errno = saved;
}

}  // namespace

void CatchQuitSignals() {
  if (wakeFds[0] >= 0 || pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // SDL would otherwise turn only SIGINT and SIGTERM into its own quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool QuitSignalled() { return signalled.load(); }

int QuitSignalFd() { return wakeFds[0]; }

bool DrainQuitSignalFd() {
  char buffer[64];
  bool held = false;
  while (wakeFds[0] >= 0 && read(wakeFds[0], buffer, sizeof buffer) > 0) held = true;
  return held;
}

}  // namespace plat
