/*
 * Checks the key code tables and the rules devices follow, without real hardware. A scripted world
 * stands behind the input interface: tests change its pads, key states and foreground flag, then
 * look at the result codes the devices return. The backend is shared by the whole process, so it
 * is installed before the input object is created and cleared when a test is done. A device moves
 * between not acquired, acquired and lost, and much of what is checked is which code each state
 * gives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/input/Dik.h"
#include "platform/input/Input.h"
#include "platform/input/fake/FakeInput.h"

namespace {

using namespace plat;

TEST(DikTables, KeysTheGameNames) {
  // SDL scancodes are USB usage ids; evdev codes are X key codes minus 8.
  const struct {
    // For keys of the main block the DIK value equals the evdev code: Z is 44, which is 0x2C.
    // Extended keys carry the high bit on top of a shared code: Up is 0xC8, that is Numpad 8's
    // 0x48 plus 0x80.
    const char* key;
    int sdl;
    int evdev;
    uint8_t dik;
  } keys[] = {
      {"Z", 29, 44, 0x2C},         {"X", 27, 45, 0x2D},        {"C", 6, 46, 0x2E},
      {"A", 4, 30, 0x1E},          {"LShift", 225, 42, 0x2A},  {"Up", 82, 103, 0xC8},
      {"Down", 81, 108, 0xD0},     {"Left", 80, 105, 0xCB},    {"Right", 79, 106, 0xCD},
      {"Numpad 8", 96, 72, 0x48},  {"Numpad 2", 90, 80, 0x50}, {"Numpad 4", 92, 75, 0x4B},
      {"Numpad 6", 94, 77, 0x4D},  {"Escape", 41, 1, 0x01},    {"Numpad Enter", 88, 96, 0x9C},
      {"Right Ctrl", 228, 97, 0x9D},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(DikFromSdlScancode(k.sdl), k.dik) << k.key;
    EXPECT_EQ(DikFromEvdev(k.evdev), k.dik) << k.key;
  }
  // Zero is the answer for no key, and codes outside the tables must give it instead of reading
  // past an end.
  for (int outside : {-1, 0, 512, 100000}) {
    EXPECT_EQ(DikFromSdlScancode(outside), 0) << outside;
    EXPECT_EQ(DikFromEvdev(outside), 0) << outside;
  }
}

TEST(InputCreate, OnlyVersion8) {
  std::unique_ptr<DirectInput8> input;
  EXPECT_EQ(DirectInput8Create(0x0700, input), DIERR_INVALIDPARAM);
  EXPECT_EQ(input, nullptr);
}

// The device rules, seen through the scripted backend's devices.
class DeviceRules : public ::testing::Test {
 protected:
  // The pad joins the world before its device is created, since creating a pad the world lacks
  // fails. The later lines rely on the backend being installed first.
  void SetUp() override {
    world = std::make_shared<FakeInputWorld>();
    world->pads.emplace_back();
    InstallFakeInput(world);
    ASSERT_EQ(DirectInput8Create(DIRECTINPUT_VERSION, input), DI_OK);
    ASSERT_EQ(input->CreateDevice(DeviceGuid{DeviceGuid::Kind::Pad, 0}, pad), DI_OK);
    ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, keyboard), DI_OK);
  }
  void TearDown() override { SetInputBackend({}); }

  // Shared with the backend, so a test can change the world under devices that already exist.
  std::shared_ptr<FakeInputWorld> world;
  std::unique_ptr<DirectInput8> input;
  std::unique_ptr<InputDevice> pad;
  std::unique_ptr<InputDevice> keyboard;
  uint8_t keys[KEYBOARD_STATE_SIZE] = {};
};

TEST_F(DeviceRules, FormatsAndSizes) {
  EXPECT_EQ(keyboard->Acquire(), DIERR_INVALIDPARAM);  // no format yet
  // A missing format is reported ahead of a missing acquisition; once the format is set, the same
  // call gives DIERR_NOTACQUIRED.
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_INVALIDPARAM);
  EXPECT_EQ(keyboard->SetDataFormat(c_dfDIJoystick2), DIERR_INVALIDPARAM);
  EXPECT_EQ(keyboard->SetDataFormat(c_dfDIKeyboard), DI_OK);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
  EXPECT_EQ(keyboard->Acquire(), DI_OK);
  EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);
  // The size must match the format's state size, and one byte less is refused even while acquired.
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys - 1, keys), DIERR_INVALIDPARAM);
  // The format is fixed while the device is acquired, even when the same one is set again.
  EXPECT_EQ(keyboard->SetDataFormat(c_dfDIKeyboard), DIERR_ACQUIRED);
  EXPECT_EQ(keyboard->Poll(), DI_NOEFFECT);  // only the pad needs polling

  DeviceCaps caps;
  // The caller states the structure's size in the field, and it is checked before anything is
  // filled in: 43 is refused, 44 accepted.
  caps.size = 43;
  EXPECT_EQ(pad->GetCapabilities(&caps), DIERR_INVALIDPARAM);
  caps.size = 44;
  EXPECT_EQ(pad->GetCapabilities(&caps), DI_OK);
  EXPECT_EQ(caps.axes, 2u);
  EXPECT_EQ(caps.buttons, 16u);
  // 272 is eight 4-byte axes and sliders, four 4-byte hats, 128 button bytes and 24 further 4-byte
  // values: 32 + 16 + 128 + 96. The mouse has three 4-byte axes and eight button bytes, 12 + 8.
  EXPECT_EQ(StateSize(c_dfDIJoystick2), 272u);
  EXPECT_EQ(StateSize(c_dfDIMouse2), 20u);
}

TEST_F(DeviceRules, ForegroundAcquisitionAndLoss) {
  // Only the address serves as a window handle; the world's foreground flag decides whether it is
  // active.
  int window = 0;
  ASSERT_EQ(keyboard->SetDataFormat(c_dfDIKeyboard), DI_OK);
  // Foreground and background exclude each other, so asking for both is an error.
  EXPECT_EQ(keyboard->SetCooperativeLevel(&window, DISCL_FOREGROUND | DISCL_BACKGROUND), DIERR_INVALIDPARAM);
  ASSERT_EQ(keyboard->SetCooperativeLevel(&window, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE), DI_OK);
  world->foreground = false;
  EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
  world->foreground = true;
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  world->keyboard.keys[DIK_Z] = 0x80;
  ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
  EXPECT_EQ(keys[DIK_Z], 0x80);

  // Lost with the foreground: "input lost" on every call until acquired again.
  world->foreground = false;
  EXPECT_EQ(keyboard->Poll(), DIERR_INPUTLOST);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_INPUTLOST);
  EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
  // The refused Acquire did not change the state: the device still counts as lost, not as merely
  // unacquired.
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_INPUTLOST);
  world->foreground = true;
  EXPECT_EQ(keyboard->Acquire(), DI_OK);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);

  // Unacquired on purpose: "not acquired".
  world->foreground = false;
  EXPECT_EQ(keyboard->Poll(), DIERR_INPUTLOST);
  // There was nothing left to release, hence DI_NOEFFECT, but the call still ends the lost state,
  // as the next Poll shows.
  EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);
  EXPECT_EQ(keyboard->Poll(), DIERR_NOTACQUIRED);

  // A background device is read whatever window is active.
  ASSERT_EQ(pad->SetDataFormat(c_dfDIJoystick2), DI_OK);
  ASSERT_EQ(pad->SetCooperativeLevel(&window, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE), DI_OK);
  // The foreground flag is still false here, which would stop a foreground device.
  EXPECT_EQ(pad->Acquire(), DI_OK);
  EXPECT_EQ(pad->Poll(), DI_OK);
}

// Records each object's type and asks to stop at the second, so a list longer than two would mean
// the stop was ignored.
int CountAxes(const DeviceObjectInstance* object, void* context) {
  auto* seen = static_cast<std::vector<uint32_t>*>(context);
  seen->push_back(object->type);
  return seen->size() == 1 ? DIENUM_CONTINUE : DIENUM_STOP;
}

TEST_F(DeviceRules, AxesAndProperties) {
  // SetUp already added pad 0, so this one has index 1.
  world->pads.emplace_back().axes = 4;
  std::unique_ptr<InputDevice> fourAxes;
  ASSERT_EQ(input->CreateDevice(DeviceGuid{DeviceGuid::Kind::Pad, 1}, fourAxes), DI_OK);
  std::vector<uint32_t> seen;
  EXPECT_EQ(fourAxes->EnumObjects(CountAxes, &seen, DIDFT_AXIS), DI_OK);
  EXPECT_EQ(seen, (std::vector<uint32_t>{DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(0), DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(1)}));

  PropRange range;
  range.header.how = DIPH_BYID;
  range.min = -1000;
  range.max = 1000;
  // Axis instances count from 0, so 3 is the last of four and 4 is one past the end.
  range.header.obj = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(3);
  EXPECT_EQ(fourAxes->SetProperty(DIPROP_RANGE, range), DI_OK);
  range.header.obj = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(4);
  EXPECT_EQ(fourAxes->SetProperty(DIPROP_RANGE, range), DIERR_OBJECTNOTFOUND);
  // Now minimum equals maximum. The object still does not exist, yet the answer is
  // DIERR_INVALIDPARAM, so the range is checked before the object is looked up.
  range.min = 1000;
  EXPECT_EQ(fourAxes->SetProperty(DIPROP_RANGE, range), DIERR_INVALIDPARAM);

  PropDword mode;
  mode.data = DIPROPAXISMODE_ABS;
  EXPECT_EQ(fourAxes->SetProperty(DIPROP_AXISMODE, mode), DI_OK);
  // The axis mode was accepted with the default header; addressed to a single object it is
  // refused.
  mode.header.how = DIPH_BYID;
  EXPECT_EQ(fourAxes->SetProperty(DIPROP_AXISMODE, mode), DIERR_INVALIDPARAM);
}

TEST(InputEnumeration, UnknownDevicesAndOtherClasses) {
  auto world = std::make_shared<FakeInputWorld>();
  InstallFakeInput(world);
  std::unique_ptr<DirectInput8> input;
  ASSERT_EQ(DirectInput8Create(DIRECTINPUT_VERSION, input), DI_OK);
  std::unique_ptr<InputDevice> device;
  EXPECT_EQ(input->CreateDevice(DeviceGuid{DeviceGuid::Kind::Pad, 0}, device), DIERR_DEVICENOTREG);
  EXPECT_EQ(device, nullptr);
  // Added after the input object was created, and enumeration must still see it.
  world->pads.emplace_back();
  int calls = 0;
  auto count = [](const DeviceInstance*, void* context) {
    ++*static_cast<int*>(context);
    return DIENUM_CONTINUE;
  };
  EXPECT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, count, &calls, DIEDFL_ATTACHEDONLY), DI_OK);
  // Another device class is no error but yields no devices, so the count stays at 1 from the call
  // before.
  EXPECT_EQ(input->EnumDevices(1, count, &calls, DIEDFL_ATTACHEDONLY), DI_OK);
  EXPECT_EQ(calls, 1);
  SetInputBackend({});
}

}  // namespace
