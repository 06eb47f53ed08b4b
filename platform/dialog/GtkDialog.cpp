// The GTK backend of the dialog manager: a window with a GtkFixed that places every control at
// its dialog-unit rectangle.
#include <gtk/gtk.h>

#include <map>
#include <vector>

#include "platform/dialog/DialogModel.h"
#include "platform/dialog/GtkSession.h"
#include "platform/text/Text.h"

namespace plat {
namespace {

class GtkDialogView;

// Heap data of one timeout source: StartTimer allocates it, OnTimer reads it, and GLib's destroy
// callback deletes it when the source is removed.
struct TimerData {
  GtkDialogView* view;
  uintptr_t id;
};

// Binds one DialogWnd to GTK widgets, in both directions. Changes in the model arrive through the
// overrides below and are copied to the widgets; user actions arrive as GTK signals and are passed
// to dialog_, which decides what they mean. Code that sets a widget from the model raises syncing_
// meanwhile, or the resulting signal would come back as a user action. The signal handlers hold a
// raw pointer to this object, so the window is destroyed in the destructor.
class GtkDialogView final : public DialogView, public GtkQuitTarget {
 public:
  explicit GtkDialogView(DialogWnd& dialog);
  ~GtkDialogView() override;

  void Open();
  void RunLoop();

  void CheckChanged(ControlWnd& c) override;
  void TextChanged(ControlWnd& c) override;
  void VisibilityChanged(ControlWnd& c) override;
  void TabInserted(ControlWnd& c, int index) override;
  bool StartTimer(uintptr_t id, uint32_t intervalMs) override;
  void StopTimer(uintptr_t id) override;
  void Ended() override;
  void* GtkToplevel() const override { return window_; }
  void Quit() override { dialog_.QuitRequested(); }
  DialogLayout Layout() const override;

 private:
  GtkWidget* Build(ControlWnd& c);
  GtkWidget* Dummy(size_t groupStart);
  void SyncGroup(size_t groupStart);

  static void OnClicked(GtkButton* button, gpointer data);
  static void OnToggled(GtkToggleButton* button, gpointer data);
  static void OnSwitchPage(GtkNotebook* notebook, GtkWidget* page, guint number, gpointer data);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer data);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer data);
  static gboolean OnTimer(gpointer data);

  ControlWnd* ControlOf(GtkWidget* widget);

  DialogWnd& dialog_;
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::vector<GtkWidget*> widgets_;          // by control index
  std::map<size_t, GtkWidget*> dummies_;     // hidden radio of each group: "none checked"
  // Maps the dialog's timer id to the GLib source that drives it.
  std::map<uintptr_t, guint> sources_;
  // Above zero while widgets are being set from the model. It is a count and not a flag, so that
  // such sections can nest.
  int syncing_ = 0;
};

GtkDialogView::GtkDialogView(DialogWnd& dialog) : dialog_(dialog) {
  loop_ = g_main_loop_new(nullptr, FALSE);
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The view's own reference keeps window_ a valid pointer until the destructor has destroyed the
  // window and released it.
  g_object_ref_sink(window_);
  gtk_style_context_add_class(gtk_widget_get_style_context(window_), "q7dialog");
  gtk_window_set_title(GTK_WINDOW(window_), Cp932ToUtf8(dialog.tpl.caption ? dialog.tpl.caption : "").c_str());
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  if (dialog.tpl.cancel == DialogCancel::Ignore) gtk_window_set_deletable(GTK_WINDOW(window_), FALSE);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);

  fixed_ = gtk_fixed_new();
  gtk_widget_set_size_request(fixed_, DialogUnitsToPixelsX(dialog.tpl.width),
                              DialogUnitsToPixelsY(dialog.tpl.height));
  gtk_container_add(GTK_CONTAINER(window_), fixed_);

  widgets_.assign(dialog.controls.size(), nullptr);
  // Tab strips and group boxes lie beneath the controls they surround.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& c : dialog.controls) {
      bool under = c->def.kind == ControlKind::TabControl || c->def.kind == ControlKind::GroupBox;
      // Pass 0 takes only the tab controls and group boxes, pass 1 the rest. GtkFixed draws its
      // children in the order they were added, so this order is the stacking order.
      if (under != (pass == 0)) continue;
      GtkWidget* w = Build(*c);
      widgets_[c->index] = w;
      gtk_widget_set_size_request(w, DialogUnitsToPixelsX(c->def.width), DialogUnitsToPixelsY(c->def.height));
      gtk_fixed_put(GTK_FIXED(fixed_), w, DialogUnitsToPixelsX(c->def.x), DialogUnitsToPixelsY(c->def.y));
      // A borrowed pointer, set without a destroy function: the dialog keeps owning the control.
      // ControlOf reads it to get from a signal's widget to the model.
      g_object_set_data(G_OBJECT(w), "q7-control", c.get());
    }
  }
  // Needs its own loop after the building: SyncGroup looks at the whole group and uses the widget
  // of whichever button is checked.
  for (auto& c : dialog.controls)
    if (c->def.kind == ControlKind::AutoRadioButton) SyncGroup(c->groupStart);
}

namespace {

// The widget's rectangle relative to the GtkFixed: with the origin at (10, 10), a widget allocated
// at (30, 40) gives (20, 30).
PixelRect Allocation(GtkWidget* widget, const GtkAllocation& origin) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return {a.x - origin.x, a.y - origin.y, a.width, a.height};
}

// The label's room, and the size its text needs in it.
void LabelText(GtkWidget* label, const GtkAllocation& origin, ControlLayout& out) {
  if (!label || !GTK_IS_LABEL(label)) return;
  out.textBox = Allocation(label, origin);
  pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(label)), &out.textWidth, &out.textHeight);
}

}  // namespace

// Measures the widgets as GTK has really laid them out, in pixels relative to fixed_. The result
// counts as ready only if the window is mapped and neither fixed_ nor a mapped control still has
// its initial size; until then the numbers are provisional.
DialogLayout GtkDialogView::Layout() const {
  DialogLayout layout;
  GtkAllocation origin;
  gtk_widget_get_allocation(fixed_, &origin);
  // Before its first allocation a widget is 1 x 1.
  layout.ready = gtk_widget_get_mapped(window_) && origin.width > 1;
  layout.width = origin.width;
  layout.height = origin.height;
  for (const auto& c : dialog_.controls) {
    GtkWidget* w = widgets_[c->index];
    ControlLayout& control = layout.controls.emplace_back();
    control.index = c->index;
    control.visible = gtk_widget_get_mapped(w);
    control.box = Allocation(w, origin);
    if (control.visible && control.box.width <= 1) layout.ready = false;
    switch (c->def.kind) {
      case ControlKind::GroupBox:
        LabelText(gtk_frame_get_label_widget(GTK_FRAME(w)), origin, control);
        break;
      case ControlKind::StaticText:
        LabelText(w, origin, control);
        break;
      case ControlKind::ReadOnlyEdit: {
        GdkRectangle area;
        gtk_entry_get_text_area(GTK_ENTRY(w), &area);
        // The text area is taken as relative to the entry, so the entry's position is added: a box
        // at x 20 with an area at x 4 gives a text box at x 24.
        control.textBox = {control.box.x + area.x, control.box.y + area.y, area.width, area.height};
        pango_layout_get_pixel_size(gtk_entry_get_layout(GTK_ENTRY(w)), &control.textWidth, &control.textHeight);
        break;
      }
      case ControlKind::TabControl:
        break;
      default:
        // Push buttons, check boxes and radio buttons are all GtkBin containers whose child is the
        // label.
        LabelText(gtk_bin_get_child(GTK_BIN(w)), origin, control);
        break;
    }
  }
  return layout;
}

GtkDialogView::~GtkDialogView() {
  // The timers go first: GtkDrain below runs main loop iterations, in which a remaining source
  // could still call into this half-destroyed view. Removing a source also frees its TimerData.
  for (auto& [id, source] : sources_) g_source_remove(source);
  sources_.clear();
  for (auto& [group, dummy] : dummies_) {
    // The hidden radio buttons were never put into a container, so destroying the window would not
    // reach them.
    gtk_widget_destroy(dummy);
    g_object_unref(dummy);
  }
  gtk_widget_destroy(window_);
  g_object_unref(window_);
  g_main_loop_unref(loop_);
  // Lets the window really vanish from the screen, since the caller may run no loop of its own
  // afterwards.
  GtkDrain();
}

// Returns the group's hidden radio button, made on first request. GTK keeps one button of a radio
// group active, so "none checked" can only be shown by activating one that nobody sees.
GtkWidget* GtkDialogView::Dummy(size_t groupStart) {
  auto it = dummies_.find(groupStart);
  if (it != dummies_.end()) return it->second;
  GtkWidget* dummy = gtk_radio_button_new(nullptr);
  g_object_ref_sink(dummy);
  dummies_[groupStart] = dummy;
  return dummy;
}

GtkWidget* GtkDialogView::Build(ControlWnd& c) {
  std::string text = Cp932ToUtf8(c.text);
  GtkWidget* w = nullptr;
  switch (c.def.kind) {
    case ControlKind::GroupBox:
      w = gtk_frame_new(text.c_str());
      break;
    case ControlKind::AutoRadioButton:
      // Joining the hidden button's group leaves the new button inactive, because the hidden one,
      // made first, is the active member.
      w = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(Dummy(c.groupStart)), text.c_str());
      // "clicked" also comes when the user clicks the button that is already active, where
      // "toggled" would stay silent.
      g_signal_connect(w, "clicked", G_CALLBACK(OnClicked), this);
      break;
    case ControlKind::AutoCheckBox:
      w = gtk_check_button_new_with_label(text.c_str());
      g_signal_connect(w, "toggled", G_CALLBACK(OnToggled), this);
      break;
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
      w = gtk_button_new_with_label(text.c_str());
      g_signal_connect(w, "clicked", G_CALLBACK(OnClicked), this);
      break;
    case ControlKind::StaticText:
      w = gtk_label_new(text.c_str());
      gtk_label_set_xalign(GTK_LABEL(w), 0.0f);
      gtk_label_set_yalign(GTK_LABEL(w), 0.0f);
      gtk_label_set_line_wrap(GTK_LABEL(w), TRUE);
      break;
    case ControlKind::ReadOnlyEdit:
      w = gtk_entry_new();
      gtk_editable_set_editable(GTK_EDITABLE(w), FALSE);
      // The size request is only a minimum, and an entry by default asks for room for many
      // characters. One character lets a narrow template rectangle keep its width.
      gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
      gtk_entry_set_has_frame(GTK_ENTRY(w), (c.def.flags & CTL_BORDER) != 0);
      gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
      break;
    case ControlKind::TabControl:
      w = gtk_notebook_new();
      g_signal_connect(w, "switch-page", G_CALLBACK(OnSwitchPage), this);
      break;
  }
  return w;
}

void GtkDialogView::Open() {
  // Connected last, so that key handlers added while the dialog was set up see Escape and Enter
  // before the dialog manager consumes them.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
  gtk_widget_show(fixed_);
  // Catches up on visibility changes made during WM_INITDIALOG, which VisibilityChanged left to
  // the model. The window is shown last, so that it appears with its contents in place.
  for (auto& c : dialog_.controls)
    if (c->visible) gtk_widget_show(widgets_[c->index]);
  gtk_widget_show(window_);
}

// Blocks until Ended quits the loop. A dialog that ended before the loop started must not enter
// it, as Ended has no effect on a loop that is not running. A quit signal already pending is
// passed on by PushQuitTarget from an idle callback, so it arrives inside the loop.
void GtkDialogView::RunLoop() {
  PushQuitTarget(this);
  if (!dialog_.ended) g_main_loop_run(loop_);
  PopQuitTarget(this);
}

// Makes the GTK group show the model's state by activating a single button; GTK then switches off
// the others. If several controls are marked checked, the last one in control order wins. If none
// is, the hidden button is activated, which clears all the visible ones.
void GtkDialogView::SyncGroup(size_t groupStart) {
  ++syncing_;
  ControlWnd* on = nullptr;
  for (auto& c : dialog_.controls)
    if (c->def.kind == ControlKind::AutoRadioButton && c->groupStart == groupStart && c->checked) on = c.get();
  GtkWidget* target = on ? widgets_[on->index] : Dummy(groupStart);
  if (target) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(target), TRUE);
  --syncing_;
}

void GtkDialogView::CheckChanged(ControlWnd& c) {
  GtkWidget* w = widgets_[c.index];
  if (!w) return;
  if (c.def.kind == ControlKind::AutoRadioButton) {
    // The whole group is synchronised, since unchecking a lone radio button is not possible in GTK
    // without activating another.
    SyncGroup(c.groupStart);
  } else if (c.def.kind == ControlKind::AutoCheckBox) {
    ++syncing_;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), c.checked);
    --syncing_;
  }
}

void GtkDialogView::TextChanged(ControlWnd& c) {
  GtkWidget* w = widgets_[c.index];
  if (!w) return;
  std::string text = Cp932ToUtf8(c.text);
  switch (c.def.kind) {
    case ControlKind::ReadOnlyEdit:
      gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
      gtk_editable_set_position(GTK_EDITABLE(w), 0);  // shown from its start
      break;
    case ControlKind::StaticText:
      gtk_label_set_text(GTK_LABEL(w), text.c_str());
      break;
    case ControlKind::GroupBox:
      gtk_frame_set_label(GTK_FRAME(w), text.c_str());
      break;
    case ControlKind::TabControl:
      break;
    default:
      gtk_button_set_label(GTK_BUTTON(w), text.c_str());
      break;
  }
}

void GtkDialogView::VisibilityChanged(ControlWnd& c) {
  GtkWidget* w = widgets_[c.index];
  // Until the dialog is shown, the model's flag alone records the change and Open applies it.
  if (!w || !dialog_.visible) return;
  if (c.visible)
    gtk_widget_show(w);
  else
    gtk_widget_hide(w);
}

// Adds a tab with an empty page: the dialog's controls are children of fixed_ and lie over the
// notebook, not inside its pages. Inserting the first page makes GTK select it and emit
// "switch-page", which syncing_ keeps from the dialog; the selection is then set to the model's
// curSel.
void GtkDialogView::TabInserted(ControlWnd& c, int index) {
  GtkWidget* w = widgets_[c.index];
  if (!w) return;
  ++syncing_;
  GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // GtkNotebook refuses to switch to a page whose child is not visible.
  gtk_widget_show(page);
  GtkWidget* label = gtk_label_new(Cp932ToUtf8(c.tabs[static_cast<size_t>(index)]).c_str());
  gtk_notebook_insert_page(GTK_NOTEBOOK(w), page, label, index);
  gtk_notebook_set_current_page(GTK_NOTEBOOK(w), c.curSel);
  --syncing_;
}

bool GtkDialogView::StartTimer(uintptr_t id, uint32_t intervalMs) {
  // Starting a running id replaces its timer. Otherwise the old source would go on firing, with
  // its source id overwritten and no way left to remove it.
  StopTimer(id);
  auto* data = new TimerData{this, id};
  // At low priority, a short interval cannot hold up input and redrawing, which GTK handles at
  // higher priorities.
  sources_[id] = g_timeout_add_full(G_PRIORITY_LOW, intervalMs, OnTimer, data,
                                    [](gpointer p) { delete static_cast<TimerData*>(p); });
  return true;
}

void GtkDialogView::StopTimer(uintptr_t id) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  g_source_remove(it->second);
  sources_.erase(it);
}

void GtkDialogView::Ended() {
  if (g_main_loop_is_running(loop_)) g_main_loop_quit(loop_);
}

ControlWnd* GtkDialogView::ControlOf(GtkWidget* widget) {
  return static_cast<ControlWnd*>(g_object_get_data(G_OBJECT(widget), "q7-control"));
}

void GtkDialogView::OnClicked(GtkButton* button, gpointer data) {
  auto* self = static_cast<GtkDialogView*>(data);
  if (self->syncing_) return;
  ControlWnd* c = self->ControlOf(GTK_WIDGET(button));
  if (!c) return;
  // A radio button that GTK just switched off is not the one the user clicked.
  if (c->def.kind == ControlKind::AutoRadioButton && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
    return;
  self->dialog_.UserClick(*c);
}

void GtkDialogView::OnToggled(GtkToggleButton* button, gpointer data) {
  auto* self = static_cast<GtkDialogView*>(data);
  // Only clicks get past here; CheckChanged sets the box with syncing_ raised.
  if (self->syncing_) return;
  ControlWnd* c = self->ControlOf(GTK_WIDGET(button));
  if (c) self->dialog_.UserClick(*c);
}

void GtkDialogView::OnSwitchPage(GtkNotebook* notebook, GtkWidget*, guint number, gpointer data) {
  auto* self = static_cast<GtkDialogView*>(data);
  if (self->syncing_) return;
  ControlWnd* c = self->ControlOf(GTK_WIDGET(notebook));
  if (c) self->dialog_.UserSelectTab(*c, static_cast<int>(number));
}

// Runs before GtkWindow's own key handling, which would pass the key to the focused widget.
// Returning TRUE ends the handling there, FALSE lets it go on.
gboolean GtkDialogView::OnKey(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<GtkDialogView*>(data);
  if (event->keyval == GDK_KEY_Escape) {
    self->dialog_.UserCancel();
    return TRUE;
  }
  if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
    // A focused push button takes Enter itself; elsewhere it means the default button.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    // Check boxes and radio buttons derive from GtkToggleButton and so from GtkButton too; they
    // are excluded here, so Enter on them means the default button.
    if (focus && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return FALSE;
    self->dialog_.UserEnter();
    return TRUE;
  }
  return FALSE;
}

gboolean GtkDialogView::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<GtkDialogView*>(data)->dialog_.UserCancel();
  // TRUE stops GTK from destroying the window. Whether the dialog ends is up to UserCancel, and
  // the destructor does the destroying.
  return TRUE;
}

gboolean GtkDialogView::OnTimer(gpointer data) {
  auto* timer = static_cast<TimerData*>(data);
  timer->view->dialog_.TimerFired(timer->id);
  // Repeats until StopTimer or the destructor removes the source. If TimerFired has stopped this
  // very timer, GLib ignores the value.
  return G_SOURCE_CONTINUE;
}

class GtkBackend final : public DialogBackend {
 public:
  // Runs the dialog modally and returns its result, or -1 if GTK cannot start. The lock is held
  // throughout; being recursive, it lets a handler open a further dialog on the same thread.
  intptr_t Run(DialogWnd& dialog) override {
    std::lock_guard<std::recursive_mutex> lock(GtkLock());
    if (!GtkReady()) return -1;
    {
      GtkDialogView view(dialog);
      // Set before WM_INITDIALOG, so that texts, checks and timers set by its handler reach the
      // widgets. A dialog that ends in that handler is never shown.
      dialog.view = &view;
      dialog.Send(WM_INITDIALOG, 0, dialog.param);
      if (!dialog.ended) {
        dialog.visible = true;
        view.Open();
        view.RunLoop();
      }
      dialog.timers.clear();
      // Cleared while the view still exists, so the dialog is not left pointing at a destroyed
      // one.
      dialog.view = nullptr;
    }
    return dialog.result;
  }
};

}  // namespace

DialogBackend& GtkDialogBackend() {
  static GtkBackend backend;
  return backend;
}

}  // namespace plat
