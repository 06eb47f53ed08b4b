/*
 * Holds the state of modal dialogs and turns user input into messages for the dialog procedure.
 * DialogBoxParam builds a DialogWnd on its stack and hands it to a backend, which attaches a view
 * and reports input through UserClick, UserEnter, TimerFired and their siblings. Those update the
 * state and call the procedure, which in turn acts through the free functions; changes it makes
 * are passed on to the view if one is attached. Once End has run, the input methods send nothing
 * more.
 */
#include "platform/dialog/Dialog.h"

#include <algorithm>
#include <mutex>

#include "platform/dialog/DialogModel.h"

namespace plat {
namespace {

std::mutex backendLock;
DialogBackend* currentBackend = nullptr;

// The handle is checked before the cast because dynamic_cast has to read the object. The handle of
// a control gives null, so the calls built on this fail quietly for it.
DialogWnd* AsDialog(HWND window) {
  if (!IsWindow(window)) return nullptr;
  return dynamic_cast<DialogWnd*>(window);
}

ControlWnd* Item(HWND dialog, int id) {
  DialogWnd* d = AsDialog(dialog);
  return d ? d->Find(id) : nullptr;
}

}  // namespace

// ---- Controls ---------------------------------------------------------------------------------

ControlWnd::ControlWnd(DialogWnd& owner, const ControlTemplate& def, size_t index, size_t groupStart)
    : owner(owner), def(def), index(index), groupStart(groupStart), text(def.text ? def.text : ""),
      visible((def.flags & CTL_HIDDEN) == 0) {}

bool ControlWnd::Alive() const { return owner.alive; }

// Returns the previous visibility, not success. The view is told even when the value did not
// change.
bool ControlWnd::Show(bool value) {
  bool was = visible;
  visible = value;
  if (owner.view) owner.view->VisibilityChanged(*this);
  return was;
}

bool ControlWnd::IsButton() const {
  return def.kind == ControlKind::AutoRadioButton || def.kind == ControlKind::AutoCheckBox;
}

void ControlWnd::SetChecked(bool value) {
  checked = value;
  if (owner.view) owner.view->CheckChanged(*this);
}

LRESULT ControlWnd::Send(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_SETCHECK:
      // A wParam other than BST_CHECKED clears the check.
      if (IsButton()) SetChecked(wParam == BST_CHECKED);
      return 0;
    case BM_GETCHECK:
      return IsButton() && checked ? BST_CHECKED : BST_UNCHECKED;
    case TCM_INSERTITEM: {
      const auto* item = reinterpret_cast<const TCITEM*>(lParam);
      if (def.kind != ControlKind::TabControl || !item) return -1;
      // An index out of range is pulled in: with two tabs, 9 appends at 2 and -1 inserts at 0.
      int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(tabs.size()));
      tabs.insert(tabs.begin() + at, (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : "");
      // The first tab inserted becomes the selection. Later, an insertion at or before the
      // selected tab moves the index along so the same tab stays selected: with selection 1,
      // inserting at 0 makes it 2.
      if (curSel < 0)
        curSel = 0;
      else if (at <= curSel)
        ++curSel;
      if (owner.view) owner.view->TabInserted(*this, at);
      return at;
    }
    case TCM_GETCURSEL:
      return def.kind == ControlKind::TabControl ? curSel : -1;
    default:
      return 0;
  }
}

void* ControlWnd::GtkParent() const { return owner.GtkParent(); }

// ---- Dialogs ----------------------------------------------------------------------------------

DialogWnd::DialogWnd(const DialogTemplate& tpl, DLGPROC proc, LPARAM param)
    : tpl(tpl), proc(proc), param(param) {
  // Each control remembers the latest CTL_GROUP control at or before it. With the flag on controls
  // 0 and 3, control 2 belongs to group 0 and control 4 to group 3; controls ahead of the first
  // flag count as group 0.
  size_t groupStart = 0;
  for (size_t i = 0; i < tpl.controls.size(); ++i) {
    if (tpl.controls[i].flags & CTL_GROUP) groupStart = i;
    controls.push_back(std::make_unique<ControlWnd>(*this, tpl.controls[i], i, groupStart));
  }
}

DialogWnd::~DialogWnd() { alive = false; }

bool DialogWnd::Show(bool value) {
  bool was = visible;
  visible = value;
  return was;
}

LRESULT DialogWnd::Send(uint32_t message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(this, message, wParam, lParam) : 0;
}

ControlWnd* DialogWnd::Find(int id) {
  for (auto& c : controls)
    if (c->def.id == id) return c.get();
  return nullptr;
}

// The first result wins; a second call changes nothing and does not notify the view again.
void DialogWnd::End(intptr_t value) {
  if (ended) return;
  ended = true;
  result = value;
  if (view) view->Ended();
}

// The check state changes before WM_COMMAND goes out, so the procedure already reads the new
// state. Clicking a radio button that is already checked leaves it checked and still sends the
// command.
void DialogWnd::UserClick(ControlWnd& control) {
  if (ended) return;
  if (control.def.kind == ControlKind::AutoRadioButton) {
    for (auto& c : controls)
      if (c->def.kind == ControlKind::AutoRadioButton && c->groupStart == control.groupStart)
        c->SetChecked(c.get() == &control);
  } else if (control.def.kind == ControlKind::AutoCheckBox) {
    control.SetChecked(!control.checked);
  }
  Send(WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(control.def.id), BN_CLICKED),
       reinterpret_cast<LPARAM>(static_cast<HWND>(&control)));
}

void DialogWnd::UserCancel() {
  if (ended || tpl.cancel == DialogCancel::Ignore) return;
  // Without an IDCANCEL control this is null and the command goes out with a zero lParam.
  ControlWnd* c = Find(IDCANCEL);
  Send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(static_cast<HWND>(c)));
}

void DialogWnd::QuitRequested() {
  UserCancel();
  // The procedure may have ignored the cancel, or the template may forbid it, so the dialog is
  // ended here with 0 to make sure the modal loop is left.
  if (!ended) End(0);
}

void DialogWnd::UserEnter() {
  if (ended) return;
  for (auto& c : controls) {
    if (c->def.kind == ControlKind::DefaultPushButton) {
      Send(WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(c->def.id), BN_CLICKED),
           reinterpret_cast<LPARAM>(static_cast<HWND>(c.get())));
      return;
    }
  }
  Send(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// TCN_SELCHANGING is sent while curSel still holds the old tab and TCN_SELCHANGED after it holds
// the new one, so the procedure can hide one page and show the other. The return value of the
// first message is not consulted, so it cannot veto the change.
void DialogWnd::UserSelectTab(ControlWnd& tab, int index) {
  if (ended || tab.def.kind != ControlKind::TabControl) return;
  if (index < 0 || index >= static_cast<int>(tab.tabs.size()) || index == tab.curSel) return;
  NMHDR header{&tab, static_cast<uintptr_t>(tab.def.id), TCN_SELCHANGING};
  Send(WM_NOTIFY, static_cast<WPARAM>(tab.def.id), reinterpret_cast<LPARAM>(&header));
  // The procedure may end the dialog while handling TCN_SELCHANGING; the selection then stays as
  // it was.
  if (ended) return;
  tab.curSel = index;
  header.code = TCN_SELCHANGED;
  Send(WM_NOTIFY, static_cast<WPARAM>(tab.def.id), reinterpret_cast<LPARAM>(&header));
}

void DialogWnd::TimerFired(uintptr_t id) {
  // A tick that arrives after KillTimer finds no entry and is dropped.
  if (ended || timers.count(id) == 0) return;
  Send(WM_TIMER, id, 0);
}

// ---- The calls --------------------------------------------------------------------------------

void SetDialogBackend(DialogBackend* backend) {
  std::lock_guard<std::mutex> lock(backendLock);
  currentBackend = backend;
}

intptr_t DialogBoxParam(const DialogTemplate& tpl, DLGPROC proc, LPARAM param) {
  DialogBackend* backend;
  {
    // The lock covers only the choice of backend. Held across Run, it would deadlock as soon as a
    // dialog procedure opened a nested dialog.
    std::lock_guard<std::mutex> lock(backendLock);
    backend = currentBackend ? currentBackend : &GtkDialogBackend();
  }
  DialogWnd dialog(tpl, proc, param);
  intptr_t result = backend->Run(dialog);
  dialog.alive = false;
  return result;
}

// Returns true for a dialog that has already ended too, although its first result stands.
bool EndDialog(HWND dialog, intptr_t result) {
  DialogWnd* d = AsDialog(dialog);
  if (!d) return false;
  d->End(result);
  return true;
}

HWND GetDlgItem(HWND dialog, int id) { return Item(dialog, id); }

uint32_t IsDlgButtonChecked(HWND dialog, int id) {
  ControlWnd* c = Item(dialog, id);
  return c && c->IsButton() && c->checked ? BST_CHECKED : BST_UNCHECKED;
}

bool CheckDlgButton(HWND dialog, int id, uint32_t check) {
  ControlWnd* c = Item(dialog, id);
  if (!c || !c->IsButton()) return false;
  c->SetChecked(check == BST_CHECKED);
  return true;
}

bool SetDlgItemText(HWND dialog, int id, const char* text) {
  ControlWnd* c = Item(dialog, id);
  if (!c) return false;
  c->text = text ? text : "";
  if (c->owner.view) c->owner.view->TextChanged(*c);
  return true;
}

std::string GetDlgItemText(HWND dialog, int id) {
  ControlWnd* c = Item(dialog, id);
  return c ? c->text : std::string();
}

// Zero is refused as an id because it is the failure value. A view is needed to run the clock, so
// this works from WM_INITDIALOG on, and the timer is recorded only once the view has started it.
// Setting a running id again replaces its interval.
uintptr_t SetTimer(HWND dialog, uintptr_t id, uint32_t intervalMs) {
  DialogWnd* d = AsDialog(dialog);
  if (!d || id == 0 || !d->view) return 0;
  if (!d->view->StartTimer(id, intervalMs)) return 0;
  d->timers[id] = intervalMs;
  return id;
}

bool KillTimer(HWND dialog, uintptr_t id) {
  DialogWnd* d = AsDialog(dialog);
  // The entry is removed before the view is told, and an unknown id never reaches the view.
  if (!d || d->timers.erase(id) == 0) return false;
  if (d->view) d->view->StopTimer(id);
  return true;
}

int TabCtrl_InsertItem(HWND tab, int index, const TCITEM* item) {
  return static_cast<int>(SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(index),
                                      reinterpret_cast<LPARAM>(item)));
}

DialogLayout GetDialogLayout(HWND dialog) {
  DialogWnd* d = AsDialog(dialog);
  return d && d->view ? d->view->Layout() : DialogLayout{};
}

int TabCtrl_GetCurSel(HWND tab) { return static_cast<int>(SendMessage(tab, TCM_GETCURSEL, 0, 0)); }

}  // namespace plat
