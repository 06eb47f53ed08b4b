/*
 * Stores the instance before running the dialog, and returns 1 only when the dialog gives -1 and
 * the display cannot be reached; otherwise 0.
 */
#include "keyconfig/WinMain.h"

#include <cstdio>

#include "keyconfig/KeyConfigDialog.h"
#include "platform/window/Window.h"

plat::HINSTANCE instanceHandle = nullptr;

int WinMain(plat::HINSTANCE instance, plat::HINSTANCE, const char*, int) {
  instanceHandle = instance;
  if (plat::DialogBoxParam(KeyConfigDialogTemplate(), KeyConfigDialogProc, 0) == -1 && !plat::DisplayReachable()) {
    std::fprintf(stderr, "keyconfig: %s\n", plat::NO_DISPLAY_MESSAGE);
    return 1;
  }
  return 0;
}
