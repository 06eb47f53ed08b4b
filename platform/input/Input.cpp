/*
 * Keeps one process-wide backend function behind a mutex and calls it, or the SDL backend when it
 * is empty, to make input objects.
 */
#include "platform/input/Input.h"

#include <mutex>
#include <utility>

namespace plat {
namespace {

std::mutex backendLock;
InputBackend& InstalledBackend() {
  static InputBackend backend;
  return backend;
}

}  // namespace

uint32_t StateSize(DataFormat format) {
  switch (format) {
    case DataFormat::Joystick2:
      return sizeof(JoyState2);
    case DataFormat::Keyboard:
      return KEYBOARD_STATE_SIZE;
    case DataFormat::Mouse2:
      return sizeof(MouseState2);
    case DataFormat::None:
      break;
  }
  return 0;
}

void SetInputBackend(InputBackend backend) {
  std::lock_guard<std::mutex> lock(backendLock);
  InstalledBackend() = std::move(backend);
}

DiResult DirectInput8Create(uint32_t version, std::unique_ptr<DirectInput8>& out) {
  out.reset();
  if (version != DIRECTINPUT_VERSION) return DIERR_INVALIDPARAM;
  InputBackend backend;
  {
    std::lock_guard<std::mutex> lock(backendLock);
    // Copied under the lock and called after its release, so a backend may call SetInputBackend
    // without deadlocking on this non-recursive mutex.
    backend = InstalledBackend();
  }
  const DiResult result = backend ? backend(out) : CreateSdlInput(out);
  // Drops whatever a failing backend left behind, so failure leaves out null.
  if (DiFailed(result)) out.reset();
  return result;
}

}  // namespace plat
