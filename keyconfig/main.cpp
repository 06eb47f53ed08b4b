// keyconfig: the settings tool. Its pad and keyboard come from its own input backend.
#include "keyconfig/WinMain.h"
#include "platform/input/Input.h"
#include "platform/input/tool/ToolInput.h"

int main() {
  plat::SetInputBackend(plat::CreateToolInput);
  return WinMain(nullptr, nullptr, "", plat::SW_SHOW);
}
