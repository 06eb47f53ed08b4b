// The settings tool's dialog in its real GTK form, laid out in dialog units of its measured font:
// on both pages and with every capture prompt, every text fits its control, every control the tab
// strip and the dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "keyconfig/Capture.h"
#include "keyconfig/KeyConfigDialog.h"
#include "platform/dialog/DialogLayout.h"
#include "platform/dialog/FakeDialog.h"
#include "platform/input/Input.h"
#include "platform/input/tool/ToolInput.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/keyconfig/KeyConfigHarness.h"
#include "tests/support/DialogLayoutCheck.h"

namespace q7test {
namespace {

constexpr uintptr_t kLayoutTimer = 77;
int step = 0;  // 0 key page, 1 system page, 2 done
int ticks = 0;
std::vector<std::string> faults;

void Check(plat::HWND dialog, const std::string& what) {
  for (const std::string& fault : DialogLayoutFaults(KeyConfigDialogTemplate(), plat::GetDialogLayout(dialog)))
    faults.push_back(what + ": " + fault);
}

intptr_t LayoutProc(plat::HWND dialog, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message != plat::WM_TIMER || wParam != kLayoutTimer) {
    const intptr_t result = KeyConfigDialogProc(dialog, message, wParam, lParam);
    if (message == plat::WM_INITDIALOG) plat::SetTimer(dialog, kLayoutTimer, 50);
    return result;
  }
  if (++ticks == 400) {
    faults.push_back("the dialog was not laid out");
    plat::EndDialog(dialog, 2);
  }
  if (!plat::GetDialogLayout(dialog).ready) return 0;
  if (step == 0) {
    for (int item = 0; item < 10; ++item) {
      plat::SetDlgItemText(dialog, kPromptEdit, CapturePrompt(item));
      Check(dialog, "key page, prompt " + std::to_string(item));
    }
    ShowSystemPage(dialog);
  } else if (step == 1) {
    Check(dialog, "system page");
    plat::EndDialog(dialog, 2);
  }
  ++step;
  return 0;
}

TEST(ToolDialogLayout, EveryTextFitsItsControlAndEveryControlTheDialog) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  ResetToolState();
  plat::UseGtkDialogs();
  plat::SetInputBackend(plat::CreateToolInput);
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  EXPECT_EQ(plat::DialogBoxParam(KeyConfigDialogTemplate(), LayoutProc, 0), 2);
  plat::SetInputBackend({});
  EXPECT_EQ(step, 2);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace q7test
