#pragma once
// The scripted stand-in for the dialog manager, for tests. While it is selected, DialogBoxParam
// builds the dialog's state, delivers WM_INITDIALOG and then runs the script, which plays the
// user and inspects the controls. A script that returns before the dialog has ended makes
// DialogBoxParam return -1.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"

namespace plat {

class DialogWnd;

class FakeDialog {
 public:
  explicit FakeDialog(DialogWnd& dialog) : dialog_(dialog) {}

  HWND Handle() const;
  std::string Caption() const;  // CP932

  // The user's input; false when the control is missing or hidden (nothing is sent).
  bool Click(int id);
  // The same for a control reached by its place in the template (controls without an id).
  bool ClickIndex(size_t index);
  bool SelectTab(int id, int index);
  void Escape();    // also the close box
  void Enter();     // the default push button
  // WM_TIMER for the timer; false when it does not run.
  bool FireTimer(uintptr_t id);
  // Any message, straight to the procedure.
  intptr_t Send(uint32_t message, WPARAM wParam, LPARAM lParam);

  bool Exists(int id) const;
  bool Checked(int id) const;
  std::string Text(int id) const;  // CP932
  bool Visible(int id) const;
  std::vector<std::string> TabItems(int id) const;
  int TabSelection(int id) const;
  bool TimerRunning(uintptr_t id) const;
  uint32_t TimerInterval(uintptr_t id) const;  // 0 when it does not run
  // Every SetTimer and KillTimer in order: "set <id> <ms>", "kill <id>".
  const std::vector<std::string>& TimerLog() const { return timerLog_; }
  bool Ended() const;
  intptr_t Result() const;

 private:
  friend class FakeDialogView;
  DialogWnd& dialog_;
  std::vector<std::string> timerLog_;
};

using FakeDialogScript = std::function<void(FakeDialog&)>;

// Every later DialogBoxParam runs against the fake with this script.
void UseFakeDialogs(FakeDialogScript script);
// Every later DialogBoxParam fails to show its dialog (-1) without calling the procedure.
void UseUnavailableDialogs();
// Back to the GTK dialogs.
void UseGtkDialogs();

}  // namespace plat
