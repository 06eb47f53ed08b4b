#pragma once
// The one application object: the main window, the start-up choices, the frame pacing and the
// graphics device.
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "platform/window/Window.h"

class CGraphic;

class CApplication {
 public:
  // Sets the timer resolution and finds the program directory; ends the process when it cannot.
  CApplication();
  // Restores the timer resolution and releases the graphics device.
  ~CApplication();
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

  // Creates the graphics object, the window class, the hidden main window and the graphics device,
  // then shows the window. False when the window or the device cannot be created.
  bool WinInit(plat::HINSTANCE instance, const char* title, const char* className, int32_t width, int32_t height);
  plat::LRESULT WindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
  // True when a new frame starts now; otherwise sleeps 1 ms.
  bool WaitNextFrame();
  bool GetProgramDirectory();
  void ReadExtConfig();

  plat::MSG msg{};
  plat::WNDCLASSEX windowClass{};
  plat::HWND hwnd = nullptr;
  uint8_t fullScreen = 0;
  uint32_t screenDepth = 0;
  uint8_t quitRequested = 0;
  int32_t framesPerSecond = 0;
  uint32_t frameInterval = 0;
  uint8_t oddFrame = 0;
  int32_t width = 0;
  int32_t height = 0;
  plat::HINSTANCE hInstance = nullptr;
  uint32_t textureDepth = 0;
  uint32_t extFlag = 0;
  std::string programDirectory;
  boost::shared_ptr<CGraphic> graphic;

  // Frame pacing: the start of the current frame and of the current one-second count (taken at
  // the first call), and the frames started since then.
  uint32_t lastFrameTime = 0;
  uint32_t secondStart = 0;
  int32_t framesThisSecond = 0;
  bool pacingStarted = false;
};

// The application object, reached by the window procedure.
extern CApplication* theApp;

// The procedure of the main window's class: forwards to theApp's WindowProc.
plat::LRESULT MainWindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
