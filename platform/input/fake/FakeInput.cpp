/*
 * Answers the input interface from a FakeInputWorld instead of hardware. DirectInput8Create calls
 * the installed function, which makes a FakeDirectInput; that object lists the world's pads and
 * binds each device it creates to one script record. Set-up calls check for a scripted failure
 * before they run the shared BasicDevice rules, and the settings that result go back into the
 * script. The objects share one world, so a change the test makes to the state or the foreground
 * flag shows at the next read.
 */
#include "platform/input/fake/FakeInput.h"

#include <cstring>
#include <string>
#include <utility>

#include "platform/input/BasicDevice.h"

namespace plat {
namespace {

class FakeDevice final : public BasicDevice {
 public:
  FakeDevice(std::shared_ptr<FakeInputWorld> world, FakeDeviceScript& script, DataFormat format, int axes)
      : BasicDevice(format, axes), world_(std::move(world)), script_(script) {
    script_.created = true;
    // Cleared because a script can be used again after its earlier device was destroyed. The call
    // counters are not cleared and keep adding up across such devices.
    script_.released = false;
  }
  ~FakeDevice() override { script_.released = true; }

  DiResult GetCapabilities(DeviceCaps* caps) override {
    // Only failures replace the call. A scripted success code such as DI_NOEFFECT is ignored, and
    // the base class decides the result.
    if (DiFailed(script_.capsResult)) return script_.capsResult;
    return BasicDevice::GetCapabilities(caps);
  }
  DiResult EnumObjects(EnumObjectsCallback callback, void* context, uint32_t flags) override {
    if (DiFailed(script_.enumObjectsResult)) return script_.enumObjectsResult;
    return BasicDevice::EnumObjects(callback, context, flags);
  }
  DiResult SetDataFormat(DataFormat format) override {
    if (DiFailed(script_.dataFormatResult)) return script_.dataFormatResult;
    const DiResult result = BasicDevice::SetDataFormat(format);
    // Taken from Format() whether or not the call succeeded, so the script shows the format in
    // force rather than the one asked for.
    script_.format = Format();
    return result;
  }
  DiResult SetCooperativeLevel(CoopWindow window, uint32_t flags) override {
    if (DiFailed(script_.cooperativeResult)) return script_.cooperativeResult;
    const DiResult result = BasicDevice::SetCooperativeLevel(window, flags);
    if (DiSucceeded(result)) {
      script_.coopWindow = window;
      script_.coopFlags = flags;
    }
    return result;
  }
  DiResult SetProperty(PropertyId id, const PropDword& value) override {
    // Any property other than the axis mode answers to bufferSizeResult here, while ranges have
    // their own overload and rangeResult.
    const DiResult scripted = id == DIPROP_AXISMODE ? script_.axisModeResult : script_.bufferSizeResult;
    if (DiFailed(scripted)) return scripted;
    const DiResult result = BasicDevice::SetProperty(id, value);
    if (DiSucceeded(result)) {
      if (id == DIPROP_AXISMODE) script_.axisMode = value.data;
      if (id == DIPROP_BUFFERSIZE) script_.bufferSize = value.data;
    }
    return result;
  }
  DiResult SetProperty(PropertyId id, const PropRange& value) override {
    if (DiFailed(script_.rangeResult)) return script_.rangeResult;
    const DiResult result = BasicDevice::SetProperty(id, value);
    if (DiSucceeded(result)) script_.ranges.push_back(value);
    return result;
  }
  DiResult Acquire() override {
    // Counted before the scripted answer is looked at, so refused attempts are included and a test
    // can count retries.
    ++script_.acquireCalls;
    // Unlike the set-up results, even a success code is returned without acquiring. Track is
    // skipped too, so script_.acquired keeps its earlier value.
    if (script_.acquireAnswer) return *script_.acquireAnswer;
    return Track(BasicDevice::Acquire());
  }
  DiResult Unacquire() override {
    ++script_.unacquireCalls;
    return Track(BasicDevice::Unacquire());
  }
  DiResult Poll() override {
    ++script_.pollCalls;
    return Track(BasicDevice::Poll());
  }
  DiResult GetDeviceState(uint32_t size, void* data) override {
    ++script_.stateCalls;
    return Track(BasicDevice::GetDeviceState(size, data));
  }

 protected:
  bool IsForeground() const override { return world_->foreground; }
  void FillCaps(DeviceCaps& caps) const override {
    caps.devType = Format() == DataFormat::Joystick2 ? 0x14 : 0;
    caps.buttons = static_cast<uint32_t>(script_.buttons);
  }
  bool NeedsPoll() const override { return Format() == DataFormat::Joystick2; }
  void ReadState(void* data) override {
    switch (Format()) {
      case DataFormat::Joystick2:
        // Copies the whole record, so data must have room for the full size of the current format:
        // 272 bytes for a pad, 256 for the keyboard, 20 for the mouse.
        std::memcpy(data, &script_.pad, sizeof script_.pad);
        break;
      case DataFormat::Keyboard:
        std::memcpy(data, script_.keys, sizeof script_.keys);
        break;
      case DataFormat::Mouse2:
        std::memcpy(data, &script_.mouse, sizeof script_.mouse);
        break;
      case DataFormat::None:
        break;
    }
  }

 private:
  // Reads Acquired() after the base call has finished, so the script also picks up a change made
  // by a call that failed. The result passes through untouched.
  DiResult Track(DiResult result) {
    script_.acquired = Acquired();
    return result;
  }

  std::shared_ptr<FakeInputWorld> world_;
  // Refers into the world that world_ holds. Adding pads at the end of the deque leaves this
  // reference valid, but erasing the pad would not.
  FakeDeviceScript& script_;
};

class FakeDirectInput final : public DirectInput8 {
 public:
  explicit FakeDirectInput(std::shared_ptr<FakeInputWorld> world) : world_(std::move(world)) {
    world_->inputReleased = false;
  }
  ~FakeDirectInput() override { world_->inputReleased = true; }

  DiResult EnumDevices(uint32_t devClass, EnumDevicesCallback callback, void* context, uint32_t flags) override {
    ++world_->enumCalls;
    if (DiFailed(world_->enumResult)) return world_->enumResult;
    if (callback == nullptr) return DIERR_INVALIDPARAM;
    (void)flags;  // every scripted pad is attached
    if (devClass != DI8DEVCLASS_GAMECTRL) return DI_OK;
    for (uint32_t i = 0; i < world_->pads.size(); ++i) {
      DeviceInstance instance;
      // The index is the pad's position in the deque, and CreateDevice looks it up the same way.
      instance.guidInstance = DeviceGuid{DeviceGuid::Kind::Pad, i};
      instance.instanceName = "Fake pad " + std::to_string(i);
      if (callback(&instance, context) == DIENUM_STOP) break;
    }
    return DI_OK;
  }

  DiResult CreateDevice(const DeviceGuid& guid, std::unique_ptr<InputDevice>& device) override {
    device.reset();
    FakeDeviceScript* script = nullptr;
    DataFormat format = DataFormat::None;
    int axes = 0;
    switch (guid.kind) {
      case DeviceGuid::Kind::SysKeyboard:
        script = &world_->keyboard;
        format = DataFormat::Keyboard;
        break;
      case DeviceGuid::Kind::SysMouse:
        script = &world_->mouse;
        format = DataFormat::Mouse2;
        break;
      case DeviceGuid::Kind::Pad:
        // With two pads, indexes 0 and 1 pass and 2 is refused.
        if (guid.index >= world_->pads.size()) return DIERR_DEVICENOTREG;
        script = &world_->pads[guid.index];
        format = DataFormat::Joystick2;
        axes = script->axes;
        break;
      case DeviceGuid::Kind::None:
        return DIERR_DEVICENOTREG;
    }
    // Checked before construction, so a scripted failure leaves created and released as they were.
    if (DiFailed(script->createResult)) return script->createResult;
    device = std::make_unique<FakeDevice>(world_, *script, format, axes);
    return DI_OK;
  }

 private:
  std::shared_ptr<FakeInputWorld> world_;
};

}  // namespace

void InstallFakeInput(std::shared_ptr<FakeInputWorld> world) {
  // The captured pointer keeps the world alive while this backend is installed. createResult is
  // read at each call, so a test can change it after installing.
  SetInputBackend([world](std::unique_ptr<DirectInput8>& out) -> DiResult {
    if (DiFailed(world->createResult)) return world->createResult;
    out = std::make_unique<FakeDirectInput>(world);
    return DI_OK;
  });
}

}  // namespace plat
