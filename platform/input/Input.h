#pragma once
// Game input shaped after DirectInput 8: one input object that enumerates the attached game pads
// and creates the keyboard, mouse and pad devices; devices take a data format, a cooperative
// level and properties, are acquired, polled and read as fixed-layout state records. Results are
// DirectInput's codes. The backend (SDL for the game, the settings tool's own, a scripted fake
// for tests) is chosen once per process with SetInputBackend.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

// ---- Results -------------------------------------------------------------------------------

using DiResult = int32_t;

constexpr DiResult DI_OK = 0;
constexpr DiResult DI_NOEFFECT = 1;  // success: the device needs no polling
constexpr DiResult DIERR_INPUTLOST = static_cast<DiResult>(0x8007001EU);
constexpr DiResult DIERR_NOTACQUIRED = static_cast<DiResult>(0x8007000CU);
constexpr DiResult DIERR_OTHERAPPHASPRIO = static_cast<DiResult>(0x80070005U);
constexpr DiResult DIERR_INVALIDPARAM = static_cast<DiResult>(0x80070057U);
constexpr DiResult DIERR_NOTINITIALIZED = static_cast<DiResult>(0x80070015U);
constexpr DiResult DIERR_DEVICENOTREG = static_cast<DiResult>(0x80040154U);
constexpr DiResult DIERR_ACQUIRED = static_cast<DiResult>(0x800700AAU);
constexpr DiResult DIERR_OBJECTNOTFOUND = static_cast<DiResult>(0x80070002U);
constexpr DiResult DIERR_UNSUPPORTED = static_cast<DiResult>(0x80004001U);
constexpr DiResult DIERR_GENERIC = static_cast<DiResult>(0x80004005U);

constexpr bool DiSucceeded(DiResult r) { return r >= 0; }
constexpr bool DiFailed(DiResult r) { return r < 0; }

constexpr uint32_t DIRECTINPUT_VERSION = 0x0800;

// ---- Devices and their identities ----------------------------------------------------------

// Identifies a device: the two system devices, or one attached pad by its index.
struct DeviceGuid {
  enum class Kind : uint8_t { None, SysKeyboard, SysMouse, Pad };
  Kind kind = Kind::None;
  uint32_t index = 0;
  bool operator==(const DeviceGuid&) const = default;
};
constexpr DeviceGuid GUID_SysKeyboard{DeviceGuid::Kind::SysKeyboard, 0};
constexpr DeviceGuid GUID_SysMouse{DeviceGuid::Kind::SysMouse, 0};

// One attached device found by EnumDevices.
struct DeviceInstance {
  DeviceGuid guidInstance;
  std::string instanceName;  // UTF-8
};

// One object (axis) of a device found by EnumObjects.
struct DeviceObjectInstance {
  uint32_t type = 0;  // DIDFT_ type bits and the instance number (DIDFT_MAKEINSTANCE)
  uint32_t ofs = 0;   // offset of the value in the device's state record
};

constexpr uint32_t DI8DEVCLASS_GAMECTRL = 4;
constexpr uint32_t DIEDFL_ATTACHEDONLY = 0x00000001;

constexpr uint32_t DIDFT_ABSAXIS = 0x00000002;
constexpr uint32_t DIDFT_RELAXIS = 0x00000001;
constexpr uint32_t DIDFT_AXIS = DIDFT_ABSAXIS | DIDFT_RELAXIS;
constexpr uint32_t DIDFT_MAKEINSTANCE(uint32_t n) { return (n & 0xFFFF) << 8; }

// Enumeration callbacks answer DIENUM_CONTINUE or DIENUM_STOP.
constexpr int DIENUM_STOP = 0;
constexpr int DIENUM_CONTINUE = 1;
using EnumDevicesCallback = int (*)(const DeviceInstance* instance, void* context);
using EnumObjectsCallback = int (*)(const DeviceObjectInstance* object, void* context);

// Device capabilities; size must be 44.
struct DeviceCaps {
  uint32_t size = 0;
  uint32_t flags = 0;
  uint32_t devType = 0;
  uint32_t axes = 0;
  uint32_t buttons = 0;
  uint32_t povs = 0;
  uint32_t ffSamplePeriod = 0;
  uint32_t ffMinTimeResolution = 0;
  uint32_t firmwareRevision = 0;
  uint32_t hardwareRevision = 0;
  uint32_t ffDriverVersion = 0;
};
static_assert(sizeof(DeviceCaps) == 44);

// ---- Data formats and state records --------------------------------------------------------

enum class DataFormat : uint8_t { None, Joystick2, Keyboard, Mouse2 };
constexpr DataFormat c_dfDIJoystick2 = DataFormat::Joystick2;
constexpr DataFormat c_dfDIKeyboard = DataFormat::Keyboard;
constexpr DataFormat c_dfDIMouse2 = DataFormat::Mouse2;

// Pad state (c_dfDIJoystick2). A button is pressed when bit 7 of its byte is set.
struct JoyState2 {
  int32_t lX, lY, lZ;
  int32_t lRx, lRy, lRz;
  int32_t rglSlider[2];
  uint32_t rgdwPOV[4];
  uint8_t rgbButtons[128];
  int32_t lVX, lVY, lVZ, lVRx, lVRy, lVRz;
  int32_t rglVSlider[2];
  int32_t lAX, lAY, lAZ, lARx, lARy, lARz;
  int32_t rglASlider[2];
  int32_t lFX, lFY, lFZ, lFRx, lFRy, lFRz;
  int32_t rglFSlider[2];
};
static_assert(sizeof(JoyState2) == 272);

// Keyboard state (c_dfDIKeyboard): one byte per DIK code, bit 7 = pressed (see Dik.h).
constexpr uint32_t KEYBOARD_STATE_SIZE = 256;

// Mouse state (c_dfDIMouse2): 0 left, 1 right, 2 middle.
struct MouseState2 {
  int32_t lX, lY, lZ;
  uint8_t rgbButtons[8];
};
static_assert(sizeof(MouseState2) == 20);

// Size of the state record of a data format (0 for none).
uint32_t StateSize(DataFormat format);

// ---- Cooperative levels and properties -----------------------------------------------------

constexpr uint32_t DISCL_EXCLUSIVE = 0x1;
constexpr uint32_t DISCL_NONEXCLUSIVE = 0x2;
constexpr uint32_t DISCL_FOREGROUND = 0x4;
constexpr uint32_t DISCL_BACKGROUND = 0x8;

// The window a device cooperates with: a window handle (plat::HWND: the game's main window, the
// settings tool's dialog), passed through untyped so that each backend checks it its own way.
using CoopWindow = void*;

enum class PropertyId : uint8_t { BufferSize, AxisMode, Range };
constexpr PropertyId DIPROP_BUFFERSIZE = PropertyId::BufferSize;
constexpr PropertyId DIPROP_AXISMODE = PropertyId::AxisMode;
constexpr PropertyId DIPROP_RANGE = PropertyId::Range;

constexpr uint32_t DIPH_DEVICE = 0;
constexpr uint32_t DIPH_BYOFFSET = 1;
constexpr uint32_t DIPH_BYID = 2;

constexpr uint32_t DIPROPAXISMODE_ABS = 1;
constexpr uint32_t DIPROPAXISMODE_REL = 0;

// Which object a property applies to: the whole device (DIPH_DEVICE, obj 0) or one object.
struct PropHeader {
  uint32_t obj = 0;
  uint32_t how = DIPH_DEVICE;
};
struct PropDword {
  PropHeader header;
  uint32_t data = 0;
};
struct PropRange {
  PropHeader header;
  int32_t min = 0;
  int32_t max = 0;
};

// Range of pad axes before any DIPROP_RANGE.
constexpr int32_t DEFAULT_AXIS_MIN = 0;
constexpr int32_t DEFAULT_AXIS_MAX = 65535;

// ---- Objects -------------------------------------------------------------------------------

// One input device. Results follow DirectInput: GetDeviceState fails with DIERR_NOTACQUIRED
// while the device is not acquired, DIERR_INPUTLOST when acquisition was lost since the last
// call; Acquire fails while the cooperative window is not in the foreground (foreground level).
class InputDevice {
 public:
  virtual ~InputDevice() = default;

  virtual DiResult GetCapabilities(DeviceCaps* caps) = 0;
  virtual DiResult EnumObjects(EnumObjectsCallback callback, void* context, uint32_t flags) = 0;
  virtual DiResult SetDataFormat(DataFormat format) = 0;
  virtual DiResult SetCooperativeLevel(CoopWindow window, uint32_t flags) = 0;
  virtual DiResult SetProperty(PropertyId id, const PropDword& value) = 0;
  virtual DiResult SetProperty(PropertyId id, const PropRange& value) = 0;
  virtual DiResult Acquire() = 0;
  virtual DiResult Unacquire() = 0;
  virtual DiResult Poll() = 0;
  // Copies the current state; size must be that of the device's data format.
  virtual DiResult GetDeviceState(uint32_t size, void* data) = 0;
};

// The input object (IDirectInput8).
class DirectInput8 {
 public:
  virtual ~DirectInput8() = default;

  virtual DiResult EnumDevices(uint32_t devClass, EnumDevicesCallback callback, void* context,
                               uint32_t flags) = 0;
  virtual DiResult CreateDevice(const DeviceGuid& guid, std::unique_ptr<InputDevice>& device) = 0;
};

// Creates the input object of the installed backend (SDL unless another was installed).
// version must be DIRECTINPUT_VERSION.
DiResult DirectInput8Create(uint32_t version, std::unique_ptr<DirectInput8>& out);

// Makes the input object of a backend; installed once at start by the program or a test.
using InputBackend = std::function<DiResult(std::unique_ptr<DirectInput8>& out)>;
// Installs a backend for DirectInput8Create; an empty function restores the SDL backend.
void SetInputBackend(InputBackend backend);

// The SDL backend: the attached SDL joysticks as the pads, SDL's keyboard and mouse state; a
// device is in the foreground while its cooperative window (the main window) has the keyboard
// focus.
DiResult CreateSdlInput(std::unique_ptr<DirectInput8>& out);

}  // namespace plat
