/*
 * Runs dialogs without a screen, with a test script in place of the user. The fake backend
 * attaches a view that logs timer calls, delivers WM_INITDIALOG and passes the script a
 * FakeDialog, whose input methods forward to DialogWnd and whose queries read its state directly.
 * Timers never tick on their own: a script has to call FireTimer. The selected backend is owned
 * here and only registered with the dialog manager.
 */
#include "platform/dialog/FakeDialog.h"

#include <memory>
#include <mutex>

#include "platform/dialog/DialogModel.h"

namespace plat {

class FakeDialogView final : public DialogView {
 public:
  explicit FakeDialogView(FakeDialog& fake) : fake_(fake) {}
  bool StartTimer(uintptr_t id, uint32_t intervalMs) override {
    fake_.timerLog_.push_back("set " + std::to_string(id) + " " + std::to_string(intervalMs));
    // Reporting success is what makes SetTimer record the timer, which FireTimer later looks up.
    return true;
  }
  void StopTimer(uintptr_t id) override { fake_.timerLog_.push_back("kill " + std::to_string(id)); }

 private:
  FakeDialog& fake_;
};

namespace {

class FakeBackend final : public DialogBackend {
 public:
  explicit FakeBackend(FakeDialogScript script) : script_(std::move(script)) {}
  intptr_t Run(DialogWnd& dialog) override {
    // The fake and its view live only for this run, so a script must not keep the reference it is
    // given.
    FakeDialog fake(dialog);
    FakeDialogView view(fake);
    // Attached before WM_INITDIALOG because SetTimer fails on a dialog without a view.
    dialog.view = &view;
    dialog.Send(WM_INITDIALOG, 0, dialog.param);
    // A procedure that ends the dialog during WM_INITDIALOG gets its result returned without the
    // script running.
    if (!dialog.ended) {
      dialog.visible = true;
      if (script_) script_(fake);
    }
    dialog.view = nullptr;
    return dialog.ended ? dialog.result : -1;
  }

 private:
  FakeDialogScript script_;
};

class UnavailableBackend final : public DialogBackend {
 public:
  intptr_t Run(DialogWnd&) override { return -1; }
};

std::mutex selectionLock;
std::unique_ptr<DialogBackend> selected;

// The new backend is registered before the assignment destroys the old one, so the manager is
// never left pointing at a deleted object. Switch only between dialogs, since a running one is
// still inside its backend's Run.
void Select(std::unique_ptr<DialogBackend> backend) {
  std::lock_guard<std::mutex> lock(selectionLock);
  SetDialogBackend(backend.get());
  selected = std::move(backend);
}

}  // namespace

HWND FakeDialog::Handle() const { return &dialog_; }
std::string FakeDialog::Caption() const { return dialog_.tpl.caption ? dialog_.tpl.caption : ""; }

// True means the control exists and is visible. After the dialog has ended the click still returns
// true but has no effect.
bool FakeDialog::Click(int id) {
  ControlWnd* c = dialog_.Find(id);
  if (!c || !c->visible) return false;
  dialog_.UserClick(*c);
  return true;
}

bool FakeDialog::ClickIndex(size_t index) {
  if (index >= dialog_.controls.size() || !dialog_.controls[index]->visible) return false;
  dialog_.UserClick(*dialog_.controls[index]);
  return true;
}

// An index that is out of range or already selected also returns true, but sends no message.
bool FakeDialog::SelectTab(int id, int index) {
  ControlWnd* c = dialog_.Find(id);
  if (!c || !c->visible || c->def.kind != ControlKind::TabControl) return false;
  dialog_.UserSelectTab(*c, index);
  return true;
}

void FakeDialog::Escape() { dialog_.UserCancel(); }
void FakeDialog::Enter() { dialog_.UserEnter(); }

bool FakeDialog::FireTimer(uintptr_t id) {
  // Repeats the test of TimerFired, which returns nothing, so that the script learns whether
  // WM_TIMER was sent.
  if (dialog_.ended || dialog_.timers.count(id) == 0) return false;
  dialog_.TimerFired(id);
  return true;
}

// Skips the check for an ended dialog that the input methods make, so the procedure is called even
// then.
intptr_t FakeDialog::Send(uint32_t message, WPARAM wParam, LPARAM lParam) {
  return dialog_.Send(message, wParam, lParam);
}

bool FakeDialog::Exists(int id) const { return dialog_.Find(id) != nullptr; }

bool FakeDialog::Checked(int id) const {
  ControlWnd* c = dialog_.Find(id);
  return c && c->checked;
}

std::string FakeDialog::Text(int id) const {
  ControlWnd* c = dialog_.Find(id);
  return c ? c->text : std::string();
}

bool FakeDialog::Visible(int id) const {
  ControlWnd* c = dialog_.Find(id);
  return c && c->visible;
}

std::vector<std::string> FakeDialog::TabItems(int id) const {
  ControlWnd* c = dialog_.Find(id);
  return c ? c->tabs : std::vector<std::string>();
}

int FakeDialog::TabSelection(int id) const {
  ControlWnd* c = dialog_.Find(id);
  return c ? c->curSel : -1;
}

// Ending a dialog does not clear its timers, so one that the procedure never killed still counts
// as running.
bool FakeDialog::TimerRunning(uintptr_t id) const { return dialog_.timers.count(id) != 0; }

uint32_t FakeDialog::TimerInterval(uintptr_t id) const {
  auto it = dialog_.timers.find(id);
  return it == dialog_.timers.end() ? 0 : it->second;
}

bool FakeDialog::Ended() const { return dialog_.ended; }
intptr_t FakeDialog::Result() const { return dialog_.result; }

void UseFakeDialogs(FakeDialogScript script) { Select(std::make_unique<FakeBackend>(std::move(script))); }
void UseUnavailableDialogs() { Select(std::make_unique<UnavailableBackend>()); }
// With no backend registered, DialogBoxParam falls back to GTK.
void UseGtkDialogs() { Select(nullptr); }

}  // namespace plat
