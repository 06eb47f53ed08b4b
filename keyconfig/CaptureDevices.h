#pragma once
// The tool's input devices: set up on the dialog, polled by its capture timer.
#include "platform/window/Wnd.h"

// Creates the input object and the present devices on dialogWindow; false makes the dialog end.
bool InitDirectInput();
// Releases the pad, the keyboard and the input object.
void ReleaseDirectInput();
// One capture step; called on every WM_TIMER of the dialog.
void PollCapture(plat::HWND window);
