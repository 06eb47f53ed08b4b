/*
 * Runs the input layer on its default backend with devices that behave like real ones: a virtual
 * game pad, and keys and buttons sent to a focused X window. Both tests follow the same order:
 * create the device, set its data format and cooperative level, acquire it, then read its state.
 * The pad is polled before each read, while window input needs the message queue pumped until the
 * expected state shows up. Each test ends by taking the pad or the window away and checking that
 * the input layer notices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Dik.h"
#include "platform/input/Input.h"
#include "platform/input/sdl/VirtualPad.h"
#include "tests/platform/InputTestWindow.h"

namespace {

using namespace plat;

std::unique_ptr<DirectInput8> SdlInput() {
  // Clears any backend installed earlier in this process, so that creation uses the default one.
  SetInputBackend({});
  std::unique_ptr<DirectInput8> input;
  EXPECT_EQ(DirectInput8Create(DIRECTINPUT_VERSION, input), DI_OK);
  return input;
}

// Stops at the first device. When none is enumerated the caller's guid keeps its initial value,
// which is why its kind is checked afterwards.
int KeepFirst(const DeviceInstance* instance, void* context) {
  *static_cast<DeviceGuid*>(context) = instance->guidInstance;
  return DIENUM_STOP;
}

// The context is the very device being enumerated, so each axis gets its range set by object id. A
// refused range ends the enumeration.
int SetRange(const DeviceObjectInstance* object, void* context) {
  PropRange range;
  range.header.how = DIPH_BYID;
  range.header.obj = object->type;
  range.min = -1000;
  range.max = 1000;
  return DiSucceeded(static_cast<InputDevice*>(context)->SetProperty(DIPROP_RANGE, range)) ? DIENUM_CONTINUE
                                                                                          : DIENUM_STOP;
}

TEST(SdlInput, VirtualPadButtonsAndAxes) {
  // The pad has to be attached before the enumeration that looks for it.
  std::unique_ptr<VirtualPad> virtualPad = VirtualPad::Attach(2, 16);
  ASSERT_NE(virtualPad, nullptr);
  std::unique_ptr<DirectInput8> input = SdlInput();
  DeviceGuid guid;
  ASSERT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, KeepFirst, &guid, DIEDFL_ATTACHEDONLY), DI_OK);
  ASSERT_EQ(guid.kind, DeviceGuid::Kind::Pad);
  std::unique_ptr<InputDevice> pad;
  ASSERT_EQ(input->CreateDevice(guid, pad), DI_OK);
  DeviceCaps caps;
  caps.size = sizeof caps;
  ASSERT_EQ(pad->GetCapabilities(&caps), DI_OK);
  EXPECT_EQ(caps.axes, 2u);
  EXPECT_EQ(caps.buttons, 16u);
  ASSERT_EQ(pad->SetDataFormat(c_dfDIJoystick2), DI_OK);
  ASSERT_EQ(pad->SetCooperativeLevel(nullptr, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE), DI_OK);
  ASSERT_EQ(pad->EnumObjects(SetRange, pad.get(), DIDFT_AXIS), DI_OK);
  ASSERT_EQ(pad->Acquire(), DI_OK);

  // Raw values and what they read as on the -1000..1000 range.
  const struct {
    int16_t x, y;
    int32_t lX, lY;
  } axes[] = {{-32768, 32767, -1000, 1000}, {0, -1, 0, 0}, {-16384, 16384, -500, 500}, {-16418, 16418, -501, 501}};
  // One unit of the range is about 32.8 raw steps: 16384 of 32768 reads as 500, 34 steps more read
  // as 501, and -1 is too small to leave 0. Both ends of the raw scale reach the full 1000.
  for (const auto& a : axes) {
    ASSERT_TRUE(virtualPad->SetAxis(0, a.x));
    ASSERT_TRUE(virtualPad->SetAxis(1, a.y));
    ASSERT_EQ(pad->Poll(), DI_OK);
    JoyState2 state{};
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, a.lX) << a.x;
    EXPECT_EQ(state.lY, a.lY) << a.y;
  }

  // SDL's button numbers are the record's.
  for (int button : {0, 3, 12, 15}) {
    ASSERT_TRUE(virtualPad->SetButton(button, true));
    ASSERT_EQ(pad->Poll(), DI_OK);
    JoyState2 state{};
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), DI_OK);
    // Checks all 16 buttons, so a press that shows up under a second number fails too.
    for (int b = 0; b < 16; ++b) EXPECT_EQ(state.rgbButtons[b], b == button ? 0x80 : 0) << button << " " << b;
    // All ones is a centred hat; none of the pressed buttons may show up as a hat direction.
    EXPECT_EQ(state.rgdwPOV[0], 0xFFFFFFFFu);
    // Released again so that the next round sees a single button down.
    ASSERT_TRUE(virtualPad->SetButton(button, false));
  }
  // The device goes before the pad it reads. The input object stays alive, so the count below
  // shows that enumeration follows pads being detached.
  pad.reset();
  virtualPad.reset();
  int pads = 0;
  auto count = [](const DeviceInstance*, void* context) {
    ++*static_cast<int*>(context);
    return DIENUM_CONTINUE;
  };
  EXPECT_EQ(input->EnumDevices(DI8DEVCLASS_GAMECTRL, count, &pads, DIEDFL_ATTACHEDONLY), DI_OK);
  EXPECT_EQ(pads, 0);
}

// The keyboard and mouse, read as DIK key states from real X events sent to the focused window.
TEST(SdlInput, KeysAndButtonsFromXEvents) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  const std::string title = "q7 input test " + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  const q7test::FocusedWindow focused = q7test::CreateFocusedWindow(title);
  HWND window = focused.hwnd;
  ASSERT_NE(window, nullptr);
  std::unique_ptr<DirectInput8> input = SdlInput();
  std::unique_ptr<InputDevice> keyboard;
  std::unique_ptr<InputDevice> mouse;
  ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, keyboard), DI_OK);
  ASSERT_EQ(input->CreateDevice(GUID_SysMouse, mouse), DI_OK);
  ASSERT_EQ(keyboard->SetDataFormat(c_dfDIKeyboard), DI_OK);
  ASSERT_EQ(mouse->SetDataFormat(c_dfDIMouse2), DI_OK);
  ASSERT_EQ(keyboard->SetCooperativeLevel(window, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE), DI_OK);
  ASSERT_EQ(mouse->SetCooperativeLevel(window, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE), DI_OK);
  // Focus arrives through window messages, so acquiring is retried while they are pumped. Once the
  // keyboard has succeeded, the mouse needs no retry.
  ASSERT_TRUE(q7test::PumpUntil([&] { return DiSucceeded(keyboard->Acquire()); })) << "no keyboard focus";
  ASSERT_EQ(mouse->Acquire(), DI_OK);

  uint8_t keys[KEYBOARD_STATE_SIZE];
  // Gives the pressed key codes in ascending order, or an empty list when the read fails.
  auto pressed = [&] {
    std::vector<int> down;
    if (DiFailed(keyboard->GetDeviceState(sizeof keys, keys))) return down;
    for (int i = 0; i < 256; ++i) {
      if (keys[i] & 0x80) down.push_back(i);
    }
    return down;
  };
  // The keypad arrows must read as the numpad digits 8, 2, 4 and 6, apart from the arrow keys of
  // the group before.
  const struct {
    const char* keysyms;
    std::vector<int> diks;
  } groups[] = {
      {"z x c a Shift_L", {DIK_LSHIFT, DIK_Z, DIK_X, DIK_C, DIK_A}},
      {"Up Down Left Right", {DIK_UP, DIK_LEFT, DIK_RIGHT, DIK_DOWN}},
      {"KP_Up KP_Down KP_Left KP_Right", {DIK_NUMPAD8, DIK_NUMPAD4, DIK_NUMPAD6, DIK_NUMPAD2}},
  };
  for (const auto& g : groups) {
    std::vector<int> expected = g.diks;
    // Sorted to match the ascending order in which pressed lists its codes.
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(focused.Send(std::string("keydown ") + g.keysyms));
    EXPECT_TRUE(q7test::PumpUntil([&] { return pressed() == expected; })) << g.keysyms;
    // Repeats the comparison so that a timeout prints both lists. Equality also rules out extra
    // keys.
    EXPECT_EQ(pressed(), expected) << g.keysyms;
    ASSERT_TRUE(focused.Send(std::string("keyup ") + g.keysyms));
    // Every key must be up before the next group, or it would be counted there.
    EXPECT_TRUE(q7test::PumpUntil([&] { return pressed().empty(); })) << g.keysyms;
  }

  // Pointer over the window: X buttons 1, 3, 2 are the record's buttons 0, 1, 2.
  const struct {
    const char* button;
    int index;
  } buttons[] = {{"1", 0}, {"3", 1}, {"2", 2}};
  for (const auto& b : buttons) {
    // The pointer is moved onto the window in the same command that presses the button, so the
    // press lands there.
    ASSERT_TRUE(focused.Send(std::string("mousemove --window %1 320 240 mousedown ") + b.button));
    MouseState2 state{};
    EXPECT_TRUE(q7test::PumpUntil([&] {
      return DiSucceeded(mouse->GetDeviceState(sizeof state, &state)) && state.rgbButtons[b.index] == 0x80;
    })) << b.button;
    ASSERT_TRUE(focused.Send(std::string("mouseup ") + b.button));
    EXPECT_TRUE(q7test::PumpUntil([&] {
      return DiSucceeded(mouse->GetDeviceState(sizeof state, &state)) && state.rgbButtons[b.index] == 0;
    })) << b.button;
  }

  // Without its window the devices are no longer in the foreground.
  ASSERT_TRUE(DestroyWindow(window));
  // Handles the messages the destroyed window leaves behind before the devices are read.
  q7test::PumpMessages();
  // The acquired keyboard reports its input as lost, and acquiring it again is refused because its
  // window can no longer be in the foreground.
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_INPUTLOST);
  EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
}

}  // namespace
