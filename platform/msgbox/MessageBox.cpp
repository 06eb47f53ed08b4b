/*
 * Shows a modal GTK box, or in Record mode stores the call and returns at once. MessageBox copies
 * its texts, reads the mode and then takes one of the two paths. One mutex guards both the mode
 * and the record, while the GTK path runs under the separate GTK lock.
 */
#include "platform/msgbox/MessageBox.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <mutex>

#include "platform/dialog/GtkSession.h"
#include "platform/text/Text.h"
#include "platform/window/WndBase.h"

namespace plat {
namespace {

std::mutex recordLock;
std::vector<RecordedMessageBox>& Record() {
  // Allocated once and never freed, so the record stays usable while static objects are destroyed
  // at exit.
  static auto* boxes = new std::vector<RecordedMessageBox>();
  return *boxes;
}

MessageBoxMode& Mode() {
  static MessageBoxMode mode = MessageBoxMode::Show;
  return mode;
}

void ToStderr(const char* kind, const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s [%s] %s\n", kind, Cp932ToUtf8(caption).c_str(), Cp932ToUtf8(text).c_str());
}

int ShowGtk(HWND owner, const std::string& text, const std::string& caption, uint32_t type) {
  // Held until the box closes; being recursive, it lets a callback on the same thread open a
  // further box.
  std::lock_guard<std::recursive_mutex> lock(GtkLock());
  if (!GtkReady()) return 0;
  GtkWindow* parent = IsWindow(owner) ? static_cast<GtkWindow*>(owner->GtkParent()) : nullptr;
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL,
                                          (type & MB_ICONSTOP) ? GTK_MESSAGE_ERROR : GTK_MESSAGE_OTHER,
                                          GTK_BUTTONS_OK, "%s", Cp932ToUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(box), Cp932ToUtf8(caption).c_str());
  gtk_window_set_position(GTK_WINDOW(box), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  // The response is ignored: closing the box by other means than the button also gives IDOK.
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  GtkDrain();
  return IDOK;
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, uint32_t type) {
  std::string t = text ? text : "";
  std::string c = caption ? caption : "";
  // GetMessageBoxMode has released recordLock by the time it returns; the mutex is not recursive,
  // so holding it here would deadlock below.
  if (GetMessageBoxMode() == MessageBoxMode::Record) {
    {
      std::lock_guard<std::mutex> lock(recordLock);
      Record().push_back({owner, t, c, type});
    }
    ToStderr("MessageBox", t, c);
    return IDOK;
  }
  int result = ShowGtk(owner, t, c, type);
  if (result == 0) ToStderr("MessageBox (not shown)", t, c);
  return result;
}

void SetMessageBoxMode(MessageBoxMode mode) {
  std::lock_guard<std::mutex> lock(recordLock);
  Mode() = mode;
}

MessageBoxMode GetMessageBoxMode() {
  std::lock_guard<std::mutex> lock(recordLock);
  return Mode();
}

std::vector<RecordedMessageBox> RecordedMessageBoxes() {
  std::lock_guard<std::mutex> lock(recordLock);
  return Record();
}

void ClearRecordedMessageBoxes() {
  std::lock_guard<std::mutex> lock(recordLock);
  Record().clear();
}

}  // namespace plat
