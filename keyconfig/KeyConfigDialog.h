#pragma once
// The settings tool's dialog: its procedure, its buttons and its two pages.
#include <cstdint>

#include "platform/dialog/Dialog.h"

// 0 the key page, 1 the system page.
extern int32_t currentPage;
// The dialog, kept at its first WM_INITDIALOG.
extern plat::HWND dialogWindow;

inline constexpr uintptr_t kCaptureTimer = 1;
inline constexpr uint32_t kCaptureIntervalMs = 100;
inline constexpr int kTabControl = 1019;

// Dialog resource 101.
const plat::DialogTemplate& KeyConfigDialogTemplate();

intptr_t KeyConfigDialogProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
intptr_t OnCommand(plat::HWND window, int commandId);

// Shows a message box of the tool, owned by the dialog.
void ShowToolMessage(plat::HWND window, const char* text);

void InitTabs(plat::HWND window);
void ShowKeyPage(plat::HWND window);
void ShowSystemPage(plat::HWND window);
void LoadSettingsToDialog(plat::HWND window);
void SaveSettingsFromDialog(plat::HWND window);
void ShowSettings(plat::HWND window);
void ResetKeyDefaults(plat::HWND window);
void ResetSystemDefaults(plat::HWND window);
void ReadSystemChecks(plat::HWND window);
