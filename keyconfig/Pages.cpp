// The two pages of the dialog and the values they show.
#include <cstdio>

#include "keyconfig/Capture.h"
#include "keyconfig/KeyConfigDialog.h"
#include "keyconfig/Settings.h"
#include "platform/msgbox/MessageBox.h"

namespace {

// A control in neither list, such as a button, is left alone by the page switch and stays visible
// on both pages.
const int kKeyPageControls[] = {1000, 1001, 1002, 1027, 1003, 1004, 1005, 1006, 1025, 1007, 1008, 1009,
                                1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1026, 1028};
// Position i belongs to graphicsSwitches[i] in the loops below, so a reordering here would
// exchange the meaning of the switches.
const int kSwitchChecks[6] = {1020, 1021, 1022, 1023, 1024, 1029};

void Show(plat::HWND window, int id, bool visible) {
  plat::ShowWindow(plat::GetDlgItem(window, id), visible ? plat::SW_SHOW : plat::SW_HIDE);
}

void SetNumber(plat::HWND window, int id, int32_t value) {
  // Sixteen characters are enough for the longest value, "-2147483648", and its end mark.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  plat::SetDlgItemText(window, id, text);
}

void ShowAssignments(plat::HWND window) {
  for (int item = 0; item < 10; ++item) SetNumber(window, CaptureEditId(item), CaptureValue(item));
}

// Sets the item and its prompt together, so that the text names the value the next press will
// fill.
void RestartCapture(plat::HWND window) {
  captureItem = FirstCaptureItem();
  plat::SetDlgItemText(window, kPromptEdit, CapturePrompt(captureItem));
}

}  // namespace

void ShowToolMessage(plat::HWND window, const char* text) {
  plat::MessageBox(window, text, "メッセージ", plat::MB_OK);
}

// The insertion order fixes the tab numbers 0 and 1, which the WM_NOTIFY handler uses to choose
// the page.
void InitTabs(plat::HWND window) {
  plat::HWND tab = plat::GetDlgItem(window, kTabControl);
  plat::TCITEM item;
  item.mask = plat::TCIF_TEXT;
  item.pszText = "キー設定";
  plat::TabCtrl_InsertItem(tab, 0, &item);
  item.pszText = "システム設定";
  plat::TabCtrl_InsertItem(tab, 1, &item);
  ShowKeyPage(window);
  currentPage = 0;
}

void ShowKeyPage(plat::HWND window) {
  for (int id : kSwitchChecks) Show(window, id, false);
  for (int id : kKeyPageControls) Show(window, id, true);
}

void ShowSystemPage(plat::HWND window) {
  for (int id : kKeyPageControls) Show(window, id, false);
  for (int id : kSwitchChecks) Show(window, id, true);
}

void LoadSettingsToDialog(plat::HWND window) {
  // The file has to be read first, since ShowSettings takes the values from the shared arrays.
  ReadSettingsFile();
  ShowSettings(window);
}

void SaveSettingsFromDialog(plat::HWND window) {
  // Writes what the arrays hold, so the check boxes must have been read before by
  // ReadSystemChecks.
  ShowToolMessage(window, WriteSettingsFile() ? "設定を変更しました。" : "設定の保存に失敗しました。");
}

void ShowSettings(plat::HWND window) {
  ShowAssignments(window);
  RestartCapture(window);
  for (int i = 0; i < 6; ++i) {
    // Any nonzero switch appears checked; a 5, for instance, would be read back as 1 by
    // ReadSystemChecks.
    plat::CheckDlgButton(window, kSwitchChecks[i], graphicsSwitches[i] != 0 ? plat::BST_CHECKED : plat::BST_UNCHECKED);
  }
}

// Changes the arrays and the dialog but not the file, which is written when the user saves.
// Capture also starts over at its first item, even if it was halfway through.
void ResetKeyDefaults(plat::HWND window) {
  for (int i = 0; i < 5; ++i) {
    padAssignments[i] = kPadDefaults[i];
    keyAssignments[i] = kKeyDefaults[i];
  }
  ShowAssignments(window);
  RestartCapture(window);
}

void ResetSystemDefaults(plat::HWND window) {
  for (int i = 0; i < 6; ++i) {
    graphicsSwitches[i] = 0;
    plat::CheckDlgButton(window, kSwitchChecks[i], plat::BST_UNCHECKED);
  }
}

void ReadSystemChecks(plat::HWND window) {
  for (int i = 0; i < 6; ++i) {
    graphicsSwitches[i] = plat::IsDlgButtonChecked(window, kSwitchChecks[i]) == plat::BST_CHECKED ? 1 : 0;
  }
}
