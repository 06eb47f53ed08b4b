#include "platform/gfx/Gdi.h"

#include <atomic>

namespace plat {

namespace {

std::atomic<int> logPixels{96};
int screenContext;  // the address stands for the screen's context

}  // namespace

HDC GetDC(HWND) { return &screenContext; }

int ReleaseDC(HWND, HDC dc) { return dc ? 1 : 0; }

int GetDeviceCaps(HDC dc, int index) {
  if (!dc || (index != LOGPIXELSX && index != LOGPIXELSY)) return 0;
  return logPixels.load();
}

void SetScreenLogPixels(int perInch) { logPixels = perInch; }

}  // namespace plat
