#pragma once
// A scripted input backend for tests: the attached pads, the keyboard and the mouse are records
// that the test fills; every set-up call can be made to fail; the devices keep what they were
// told (format, cooperative level, properties) and count their calls.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/input/Input.h"

namespace plat {

// One scripted device. The answers are returned by the call of the same name instead of doing
// it when they are failures; otherwise the call behaves as a real device's.
struct FakeDeviceScript {
  DiResult createResult = DI_OK;  // CreateDevice
  DiResult capsResult = DI_OK;    // GetCapabilities
  DiResult dataFormatResult = DI_OK;
  DiResult cooperativeResult = DI_OK;
  DiResult enumObjectsResult = DI_OK;
  DiResult rangeResult = DI_OK;  // every DIPROP_RANGE
  DiResult axisModeResult = DI_OK;
  DiResult bufferSizeResult = DI_OK;
  // While set, Acquire answers this and does not acquire.
  std::optional<DiResult> acquireAnswer;
  int axes = 2;  // pads only
  int buttons = 16;

  // The device's live state, set by the test before each frame; pad axes in device units
  // (the fake applies no range).
  JoyState2 pad{};
  uint8_t keys[KEYBOARD_STATE_SIZE] = {};
  MouseState2 mouse{};

  // Filled by the device.
  bool created = false;
  bool released = false;  // the device object was destroyed
  int acquireCalls = 0;
  int unacquireCalls = 0;
  int pollCalls = 0;
  int stateCalls = 0;
  std::vector<PropRange> ranges;     // every DIPROP_RANGE that succeeded, in order
  CoopWindow coopWindow = nullptr;
  uint32_t coopFlags = 0;
  std::optional<uint32_t> axisMode;
  std::optional<uint32_t> bufferSize;
  DataFormat format = DataFormat::None;
  bool acquired = false;  // as the device sees it after the last call
};

// Everything the fake backend knows. Devices refer to the records here, so the test keeps the
// world alive as long as any input object or device of it; pads must not be added once enumerated.
struct FakeInputWorld {
  DiResult createResult = DI_OK;  // DirectInput8Create
  DiResult enumResult = DI_OK;    // EnumDevices
  std::deque<FakeDeviceScript> pads;
  FakeDeviceScript keyboard;
  FakeDeviceScript mouse;
  // The cooperative window is in the foreground.
  bool foreground = true;
  bool inputReleased = false;  // the input object was destroyed
  int enumCalls = 0;
};

// Installs the fake as the backend of DirectInput8Create.
void InstallFakeInput(std::shared_ptr<FakeInputWorld> world);

}  // namespace plat
