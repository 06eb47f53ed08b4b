#pragma once
// Inside the platform layer only: the state of an open dialog and its controls, shared by the
// GTK backend and the fake. The state is the truth; a backend's view mirrors it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogLayout.h"
#include "platform/window/WndBase.h"

namespace plat {

class DialogWnd;

class ControlWnd final : public Wnd {
 public:
  ControlWnd(DialogWnd& owner, const ControlTemplate& def, size_t index, size_t groupStart);

  bool Alive() const override;
  bool Show(bool visible) override;
  LRESULT Send(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void* GtkParent() const override;

  bool IsButton() const;
  void SetChecked(bool value);

  DialogWnd& owner;
  const ControlTemplate def;
  const size_t index;       // position in the template
  const size_t groupStart;  // index of the control that starts its group
  std::string text;         // CP932
  bool checked = false;
  bool visible;
  std::vector<std::string> tabs;  // CP932
  int curSel = -1;
};

// A backend's mirror of an open dialog.
class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual void CheckChanged(ControlWnd&) {}
  virtual void TextChanged(ControlWnd&) {}
  virtual void VisibilityChanged(ControlWnd&) {}
  virtual void TabInserted(ControlWnd&, int /*index*/) {}
  // (Re)starts or stops the timer's clock.
  virtual bool StartTimer(uintptr_t id, uint32_t intervalMs) = 0;
  virtual void StopTimer(uintptr_t id) = 0;
  // EndDialog was called: leave the modal loop.
  virtual void Ended() {}
  virtual void* GtkToplevel() const { return nullptr; }
  virtual DialogLayout Layout() const { return {}; }
};

class DialogWnd final : public Wnd {
 public:
  DialogWnd(const DialogTemplate& tpl, DLGPROC proc, LPARAM param);
  ~DialogWnd() override;

  bool Alive() const override { return alive; }
  bool Show(bool visible) override;
  // Calls the dialog procedure.
  LRESULT Send(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void* GtkParent() const override { return view ? view->GtkToplevel() : nullptr; }

  // The user's input, the same for every backend. Nothing reaches the procedure once it ended.
  void UserClick(ControlWnd& control);  // automatic radio/check behaviour, then BN_CLICKED
  void UserCancel();                    // Escape or the close box
  void QuitRequested();                 // a quit signal: as cancel does; ends with 0 if that did not end it
  void UserEnter();                     // the default push button
  void UserSelectTab(ControlWnd& tab, int index);
  void TimerFired(uintptr_t id);

  ControlWnd* Find(int id);
  void End(intptr_t value);

  const DialogTemplate& tpl;
  const DLGPROC proc;
  const LPARAM param;
  std::vector<std::unique_ptr<ControlWnd>> controls;
  std::map<uintptr_t, uint32_t> timers;  // running timers and their intervals
  DialogView* view = nullptr;
  bool alive = true;
  bool visible = false;
  bool ended = false;
  intptr_t result = 0;
};

// Runs one dialog: builds its view, sends WM_INITDIALOG, then lets the user act until it ends.
// Returns the dialog's result or -1 when it cannot be shown.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual intptr_t Run(DialogWnd& dialog) = 0;
};

// The backend DialogBoxParam uses; null selects GTK.
void SetDialogBackend(DialogBackend* backend);
DialogBackend& GtkDialogBackend();

}  // namespace plat
