// Q7System: the game program.
#include "core/WinMain.h"
#include "platform/process/QuitSignal.h"

// Quit signals are caught before WinMain, hence already during the start-up dialog.
int main() {
  plat::CatchQuitSignals();
  char commandLine[] = "";
  return WinMain(nullptr, nullptr, commandLine, plat::SW_SHOW);
}
