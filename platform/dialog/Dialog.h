#pragma once
// A small modal dialog manager. A dialog is built from a control table (positions in dialog
// units); its dialog procedure receives WM_INITDIALOG, WM_COMMAND, WM_TIMER and WM_NOTIFY and
// drives the controls with the calls below. The backend is GTK, or the scripted fake of
// FakeDialog.h for tests. Texts are Shift-JIS (CP932) bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/Wnd.h"

namespace plat {

using DLGPROC = intptr_t (*)(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam);

enum class ControlKind : uint8_t {
  GroupBox,
  AutoRadioButton,
  PushButton,
  DefaultPushButton,
  StaticText,
  ReadOnlyEdit,  // text set by the program only
  AutoCheckBox,
  TabControl,    // a tab strip; its pages are shown by showing and hiding other controls
};

// Control style flags.
constexpr uint32_t CTL_GROUP = 0x1;   // starts a group (radio buttons up to the next group start)
constexpr uint32_t CTL_BORDER = 0x2;  // edit with a border
constexpr uint32_t CTL_HIDDEN = 0x4;  // not visible when the dialog opens

struct ControlTemplate {
  int id;  // -1 for controls the program never addresses
  ControlKind kind;
  const char* text;  // CP932
  int x, y, width, height;  // dialog units
  uint32_t flags = 0;
};

// What Escape and the window's close box do.
enum class DialogCancel : uint8_t {
  Ignore,   // nothing
  Command,  // WM_COMMAND with IDCANCEL
};

struct DialogTemplate {
  const char* caption;  // CP932
  int width, height;    // dialog units
  DialogCancel cancel;
  std::vector<ControlTemplate> controls;  // in template (tab) order
};

// Button messages and states.
constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_SETCHECK = 0x00F1;
constexpr uint32_t BST_UNCHECKED = 0;
constexpr uint32_t BST_CHECKED = 1;
constexpr uint16_t BN_CLICKED = 0;

// Tab control messages and notifications.
constexpr uint32_t TCM_GETCURSEL = 0x130B;
constexpr uint32_t TCM_INSERTITEM = 0x1307;
constexpr uint32_t TCIF_TEXT = 0x0001;
constexpr uint32_t TCN_SELCHANGING = static_cast<uint32_t>(-552);
constexpr uint32_t TCN_SELCHANGED = static_cast<uint32_t>(-551);

// lParam of TCM_INSERTITEM (wParam is the index).
struct TCITEM {
  uint32_t mask = 0;
  const char* pszText = nullptr;  // CP932
};

// lParam of WM_NOTIFY (wParam is the control id).
struct NMHDR {
  HWND hwndFrom;
  uintptr_t idFrom;
  uint32_t code;
};

// Runs the dialog modally: WM_INITDIALOG (lParam = param) before it is shown, then the user's
// input until the procedure calls EndDialog. A click on a button sends WM_COMMAND (low word the
// id, high word BN_CLICKED, lParam the control) after the automatic check change; Enter sends
// the command of the first default push button in template order (IDOK without one), unless a
// push button has the focus; Escape and the close box act as DialogTemplate::cancel says. A quit
// signal (QuitSignal.h) acts as cancel does and, when the dialog has not ended by then, ends it
// with 0. Returns EndDialog's value, or -1 when the dialog cannot be shown.
intptr_t DialogBoxParam(const DialogTemplate& tpl, DLGPROC proc, LPARAM param);
bool EndDialog(HWND dialog, intptr_t result);

// The control with the id (the first one in template order), or null.
HWND GetDlgItem(HWND dialog, int id);
uint32_t IsDlgButtonChecked(HWND dialog, int id);
bool CheckDlgButton(HWND dialog, int id, uint32_t check);
bool SetDlgItemText(HWND dialog, int id, const char* text);
// The control's text (CP932).
std::string GetDlgItemText(HWND dialog, int id);

// A timer of the dialog: WM_TIMER with wParam = id every interval (a timer is never queued twice);
// setting an id that runs restarts it. Returns the id, or 0 on failure.
uintptr_t SetTimer(HWND dialog, uintptr_t id, uint32_t intervalMs);
bool KillTimer(HWND dialog, uintptr_t id);

// Tab helpers over TCM_INSERTITEM and TCM_GETCURSEL.
int TabCtrl_InsertItem(HWND tab, int index, const TCITEM* item);
int TabCtrl_GetCurSel(HWND tab);

// Pixels of a length in dialog units, across and down: the one place where they are converted.
// As on Windows, 4 units across are the dialog font's average width of the Latin letters and 8
// down its height, measured on the screen GTK uses (at 96 dpi before GTK has started).
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

}  // namespace plat
