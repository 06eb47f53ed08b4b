#pragma once
// Modal message boxes with an OK button (MessageBoxA), callable from any thread; and a recording
// form for tests that returns at once, chosen with SetMessageBoxMode.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/Wnd.h"

namespace plat {

constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_ICONSTOP = 0x00000010;

// Shows the box (texts CP932) and waits for OK; the owner's dialog, if any, stays beneath it.
// Returns IDOK, or 0 when no box could be shown (the text then goes to the standard error).
int MessageBox(HWND owner, const char* text, const char* caption, uint32_t type);

enum class MessageBoxMode : uint8_t {
  Show,    // a GTK message dialog
  Record,  // kept in the record and written to the standard error; returns IDOK at once
};
void SetMessageBoxMode(MessageBoxMode mode);
MessageBoxMode GetMessageBoxMode();

struct RecordedMessageBox {
  HWND owner;
  std::string text;     // CP932
  std::string caption;  // CP932
  uint32_t type;
};
// The boxes recorded so far, in call order.
std::vector<RecordedMessageBox> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

}  // namespace plat
