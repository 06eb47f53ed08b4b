#include "keyconfig/WinMain.h"

#include "keyconfig/KeyConfigDialog.h"

plat::HINSTANCE instanceHandle = nullptr;

int WinMain(plat::HINSTANCE instance, plat::HINSTANCE, const char*, int) {
  instanceHandle = instance;
  plat::DialogBoxParam(KeyConfigDialogTemplate(), KeyConfigDialogProc, 0);
  return 0;
}
