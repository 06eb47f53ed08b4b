/*
 * Runs the settings dialog from its window messages. The start opens the devices, loads the
 * settings, builds the tabs and starts the timer whose ticks poll for a button or key. Switching
 * to the system page stops that timer, and returning to the key page starts it again. currentPage
 * records the page, which decides what the defaults button resets and whether capture resumes
 * after saving.
 */
#include "keyconfig/KeyConfigDialog.h"

#include "keyconfig/CaptureDevices.h"
#include "keyconfig/Capture.h"
#include "keyconfig/Settings.h"

int32_t currentPage = 0;
plat::HWND dialogWindow = nullptr;

namespace {

void StartCaptureTimer(plat::HWND window) { plat::SetTimer(window, kCaptureTimer, kCaptureIntervalMs); }
void StopCaptureTimer(plat::HWND window) { plat::KillTimer(window, kCaptureTimer); }

}  // namespace

intptr_t KeyConfigDialogProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM) {
  switch (message) {
    case plat::WM_INITDIALOG:
      // Must come before InitDirectInput, which binds the devices to dialogWindow.
      if (dialogWindow == nullptr) dialogWindow = window;
      if (!InitDirectInput()) {
        ShowToolMessage(window, "デバイスの取得に失敗しました");
        plat::EndDialog(window, 2);
        return 0;
      }
      if (padPresent != 1) ShowToolMessage(window, "ゲームパッドが認識できません");
      if (keyboardPresent != 1) ShowToolMessage(window, "キーボードが認識できません");
      LoadSettingsToDialog(window);
      InitTabs(window);
      // Started after the settings are loaded, because loading also chooses the item that the
      // first poll waits for.
      StartCaptureTimer(window);
      return 1;
    case plat::WM_NOTIFY:
      // The kind of notification is not looked at: each one applies the selected page again.
      switch (plat::TabCtrl_GetCurSel(plat::GetDlgItem(window, kTabControl))) {
        case 0:
          StopCaptureTimer(window);
          StartCaptureTimer(window);
          ShowKeyPage(window);
          currentPage = 0;
          break;
        case 1:
          StopCaptureTimer(window);
          ShowSystemPage(window);
          currentPage = 1;
          break;
        default:
          break;
      }
      return 1;
    case plat::WM_COMMAND:
      return OnCommand(window, plat::LOWORD(wParam));
    case plat::WM_TIMER:
      PollCapture(window);
      return 1;
    default:
      return 0;
  }
}

intptr_t OnCommand(plat::HWND window, int commandId) {
  switch (commandId) {
    case 1: {
      const char* duplicate = nullptr;
      // The pad is checked first, so with duplicates on both devices just the pad's message
      // appears.
      if (!PadAssignmentsUnique()) {
        duplicate = "ゲームパッドに重複した設定があります。";
      } else if (!KeyAssignmentsUnique()) {
        duplicate = "キーボードに重複した設定があります。";
      }
      // A message box handles messages while it is open, so a running timer would go on capturing
      // behind it.
      StopCaptureTimer(window);
      if (duplicate != nullptr) {
        ShowToolMessage(window, duplicate);
      } else {
        // The check boxes are read just here, before the file is written; captured buttons and
        // keys are already in their arrays.
        ReadSystemChecks(window);
        SaveSettingsFromDialog(window);
      }
      // The system page keeps the capture stopped, as switching to it does.
      if (currentPage == 0) StartCaptureTimer(window);
      break;
    }
    case 2:
      plat::EndDialog(window, 2);
      StopCaptureTimer(window);
      ReleaseDirectInput();
      break;
    case 3:
      if (currentPage == 0) {
        ResetKeyDefaults(window);
      } else if (currentPage == 1) {
        ResetSystemDefaults(window);
      }
      break;
    default:
      break;
  }
  return 0;
}
