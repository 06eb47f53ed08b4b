#pragma once
// Checks a shown dialog's layout as the backend made it: every visible control's text fits the
// room it is drawn in, that room lies inside the control, and the control lies inside the group
// box or tab strip around it (in the template) and inside the dialog.
#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogLayout.h"

namespace q7test {

// One line per fault, naming the control by its id and text (UTF-8); empty when the layout is sound.
std::vector<std::string> DialogLayoutFaults(const plat::DialogTemplate& tpl, const plat::DialogLayout& layout);

}  // namespace q7test
