// keyconfig: the settings tool. Its pad and keyboard come from its own input backend.
#include "keyconfig/WinMain.h"
#include "platform/input/Input.h"
#include "platform/input/tool/ToolInput.h"
#include "platform/process/QuitSignal.h"

int main() {
  plat::CatchQuitSignals();
  plat::SetInputBackend(plat::CreateToolInput);
  return WinMain(nullptr, nullptr, "", plat::SW_SHOW);
}
