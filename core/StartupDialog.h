#pragma once
// The start-up dialog (resource 101): screen mode, texture quality and screen colour depth.
#include "platform/dialog/Dialog.h"

// Control ids of the start-up dialog.
constexpr int IDC_TEXTURE16 = 1000;
constexpr int IDC_TEXTURE32 = 1001;
constexpr int IDC_RUN = 1002;
constexpr int IDC_CANCEL = 1003;
constexpr int IDC_FULLSCREEN = 1004;
constexpr int IDC_WINDOW = 1005;
constexpr int IDC_SCREEN16 = 1012;

// The dialog template.
const plat::DialogTemplate& StartupDialogTemplate();

// Writes the choices into theApp on "実行" (result 1); "キャンセル" ends with 0.
intptr_t StartupDialogProc(plat::HWND dialog, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
