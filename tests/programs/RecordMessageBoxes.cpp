// Linked only into the test builds of the programs: every message box is recorded on the standard
// error and returns at once, so that a run under test never waits for a click.
#include "platform/msgbox/MessageBox.h"

namespace {

const bool recording = [] {
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  return true;
}();

}  // namespace
