// Q7System: the game program.
#include "core/WinMain.h"

int main() {
  char commandLine[] = "";
  return WinMain(nullptr, nullptr, commandLine, plat::SW_SHOW);
}
