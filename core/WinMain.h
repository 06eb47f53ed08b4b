#pragma once
// The program entry: log, start-up dialog, main window, run, shutdown. Returns the exit code.
#include "platform/window/Wnd.h"

int WinMain(plat::HINSTANCE instance, plat::HINSTANCE previous, char* commandLine, int show);
