/*
 * Opens the main window with its graphics device, turns window messages into a quit flag and paces
 * frames by the millisecond clock. The constructor finds the program directory first, since
 * WinInit reads the settings file from there. WinInit takes fullScreen, textureDepth and
 * screenDepth as they stand, so they must be set before it is called. Messages come in through
 * theApp, which has to point at the object by the time the window gets its first one.
 */
#include "core/CApplication.h"

#include "core/Log.h"
#include "graphics/CGraphic.h"
#include "platform/clock/Clock.h"
#include "platform/fs/Fs.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/process/Process.h"
#include "platform/profile/Profile.h"

CApplication::CApplication() {
  programDirectory.clear();
  graphic.reset();
  quitRequested = 0;
  framesPerSecond = 0;
  frameInterval = 16;
  // WaitNextFrame needs the fine timer: with coarse steps its Sleep(1) could overshoot the 16 ms
  // interval. The destructor ends the period with the same value.
  plat::TimeBeginPeriod(1);
  oddFrame = 0;
  if (!GetProgramDirectory()) {
    quitRequested = 1;
    plat::MessageBox(nullptr, "なぜかカレントフルパスの取得設定に失敗しました", "エラー", plat::MB_OK);
    plat::ExitProcess(-1);
  }
}

CApplication::~CApplication() {
  plat::TimeEndPeriod(1);
  graphic.reset();
  programDirectory.clear();
}

// Cuts the executable's path after its last slash: /games/q7/run gives /games/q7/, so file names
// can be appended as they are.
bool CApplication::GetProgramDirectory() {
  std::string path;
  if (!plat::GetModuleFileName(path) || path.empty()) return false;
  size_t last = path.find_last_of('/');
  if (last == std::string::npos) return false;
  programDirectory = path.substr(0, last + 1);
  return true;
}

void CApplication::ReadExtConfig() {
  extFlag = plat::GetPrivateProfileInt("EXTCONFIG", "flag", 0, programDirectory + "extcfg.ini");
}

bool CApplication::WinInit(plat::HINSTANCE instance, const char* title, const char* className, int32_t w,
                           int32_t h) {
  quitRequested = 0;
  width = w;
  height = h;
  hInstance = instance;
  graphic = boost::shared_ptr<CGraphic>(new CGraphic());
  ReadExtConfig();

  plat::RECT rect{0, 0, width, height};
  uint32_t style = fullScreen ? plat::WS_POPUP : (plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX);
  // Grows the rectangle by the window frame so that the client area keeps width x height; left and
  // top may turn negative, hence the differences passed to CreateWindowEx.
  plat::AdjustWindowRect(&rect, style, false);

  windowClass.cbSize = sizeof(plat::WNDCLASSEX);
  windowClass.style = 0;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = hInstance;
  windowClass.hIcon = nullptr;
  windowClass.hCursor = nullptr;
  windowClass.hbrBackground = plat::GetStockObject(plat::BLACK_BRUSH);
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = className;
  windowClass.hIconSm = nullptr;
  if (!plat::RegisterClassEx(&windowClass)) {
    WriteLog("何故かRegisterClassExの初期化に失敗しました。強制終了します。");
    plat::ExitProcess(-1);
  }

  hwnd = plat::CreateWindowEx(0, className, title, style, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT,
                              rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, hInstance, nullptr);
  if (!plat::IsWindow(hwnd)) {
    WriteLog("何故かCreateWindowに失敗しました");
    quitRequested = 0;
    return false;
  }

  if (!graphic->Create(hwnd, width, height, static_cast<int>(textureDepth), static_cast<uint8_t>(extFlag & 1),
                       fullScreen != 0, static_cast<int>(screenDepth)))
    return false;

  WriteLog("Direct3Dクラスの初期化に成功しました");
  quitRequested = 0;
  plat::ShowWindow(hwnd, plat::SW_SHOW);
  plat::UpdateWindow(hwnd);
  return true;
}

plat::LRESULT CApplication::WindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam,
                                       plat::LPARAM lParam) {
  switch (message) {
    case plat::WM_DESTROY:
      plat::PostQuitMessage(0);
      break;
    case plat::WM_CLOSE:
      quitRequested = 1;
      break;
    case plat::WM_SETCURSOR:
      if (fullScreen) plat::SetCursor(nullptr);
      break;
    case plat::WM_KEYDOWN:
      if (wParam == plat::VK_ESCAPE) quitRequested = 1;
      break;
    default:
      break;
  }
  // Handled messages come here too: the Win32 default for WM_CLOSE destroys the window, which
  // brings WM_DESTROY.
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// The unsigned differences stay right when the clock wraps: 5 - 0xFFFFFFFB is 10. A late frame
// restarts the interval from its own time, so delay is not caught up: at 16 ms, a frame begun at
// 20 puts the next at 36 or later.
bool CApplication::WaitNextFrame() {
  uint32_t now = plat::TimeGetTime();
  if (!pacingStarted) {
    lastFrameTime = now;
    secondStart = now;
    pacingStarted = true;
  }
  if (now - secondStart >= 1000) {
    framesPerSecond = framesThisSecond;
    secondStart = now;
    framesThisSecond = 0;
  }
  if (now - lastFrameTime >= frameInterval) {
    ++framesThisSecond;
    lastFrameTime = now;
    oddFrame = oddFrame ? 0 : 1;
    return true;
  }
  plat::Sleep(1);
  return false;
}

plat::LRESULT MainWindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  return theApp->WindowProc(window, message, wParam, lParam);
}
