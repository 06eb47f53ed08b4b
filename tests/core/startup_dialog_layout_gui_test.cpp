// The start-up dialog in its real GTK form, laid out in dialog units of its measured font: every
// text fits its control, every control its group box and the dialog.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/StartupDialog.h"
#include "platform/dialog/DialogLayout.h"
#include "platform/dialog/FakeDialog.h"
#include "tests/support/DialogLayoutCheck.h"

namespace {

constexpr uintptr_t kLayoutTimer = 77;
plat::DialogLayout layout;
int ticks = 0;

// The dialog's own procedure, and a timer that reads the layout once it is shown.
intptr_t LayoutProc(plat::HWND dialog, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == plat::WM_TIMER && wParam == kLayoutTimer) {
    layout = plat::GetDialogLayout(dialog);
    if (layout.ready || ++ticks == 400) plat::EndDialog(dialog, 7);
    return 0;
  }
  const intptr_t result = StartupDialogProc(dialog, message, wParam, lParam);
  if (message == plat::WM_INITDIALOG) plat::SetTimer(dialog, kLayoutTimer, 50);
  return result;
}

TEST(StartupDialogLayout, EveryTextFitsItsControlAndEveryControlItsBox) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  plat::UseGtkDialogs();
  ASSERT_EQ(plat::DialogBoxParam(StartupDialogTemplate(), LayoutProc, 0), 7);
  ASSERT_TRUE(layout.ready);
  for (const std::string& fault : q7test::DialogLayoutFaults(StartupDialogTemplate(), layout)) ADD_FAILURE() << fault;
  // The dialog has the size of its template in the font's units.
  EXPECT_EQ(layout.width, plat::DialogUnitsToPixelsX(StartupDialogTemplate().width));
  EXPECT_EQ(layout.height, plat::DialogUnitsToPixelsY(StartupDialogTemplate().height));
}

}  // namespace
