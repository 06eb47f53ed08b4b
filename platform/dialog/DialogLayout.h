#pragma once
// Where a shown dialog's controls lie, as its backend laid them out: what a layout test reads.
#include <vector>

#include "platform/dialog/Dialog.h"

namespace plat {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct ControlLayout {
  size_t index = 0;  // in the template
  bool visible = false;
  PixelRect box;         // the control, from the top left of the dialog's client area
  PixelRect textBox;     // the room its text is drawn in; empty for a control without text
  int textWidth = 0;     // the size its text needs there
  int textHeight = 0;
};

struct DialogLayout {
  bool ready = false;  // false until the dialog is shown and laid out, and on backends without a layout
  int width = 0, height = 0;  // the client area
  std::vector<ControlLayout> controls;  // in template order
};

DialogLayout GetDialogLayout(HWND dialog);

}  // namespace plat
