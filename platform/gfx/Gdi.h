#pragma once
// The screen's device context as far as the game asks about it: pixels per logical inch.
// The screen answers 96 pixels per inch, whatever the display, so text keeps one size everywhere.
#include "platform/window/Wnd.h"

namespace plat {

using HDC = void*;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// The device context of a window, or of the screen for null.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// LOGPIXELSX / LOGPIXELSY: pixels per logical inch; 0 for any other index.
int GetDeviceCaps(HDC dc, int index);
// Tests: the pixels per inch the screen reports (96 by default).
void SetScreenLogPixels(int perInch);

}  // namespace plat
