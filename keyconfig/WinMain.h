#pragma once
// Entry of the settings tool.
#include "platform/window/Wnd.h"

// The program instance, kept by WinMain.
extern plat::HINSTANCE instanceHandle;

// Runs the dialog; returns 0 whatever its result.
int WinMain(plat::HINSTANCE instance, plat::HINSTANCE previousInstance, const char* commandLine, int showCommand);
