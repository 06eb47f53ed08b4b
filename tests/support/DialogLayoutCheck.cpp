/*
 * Compares each visible control of a finished layout with its text, its own box, its container and
 * the dialog, and collects a readable line per mismatch. Nesting is worked out from the template's
 * units, while the boxes compared are laid-out pixels, so the two kinds of rectangle have separate
 * helpers. One control can add several lines.
 */
#include "tests/support/DialogLayoutCheck.h"

#include "platform/text/Text.h"

namespace q7test {
namespace {

bool Inside(const plat::PixelRect& inner, const plat::PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool InsideUnits(const plat::ControlTemplate& inner, const plat::ControlTemplate& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

std::string Rect(const plat::PixelRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// The smallest group box or tab strip of the template around the control, or -1.
int Container(const plat::DialogTemplate& tpl, size_t index) {
  int best = -1;
  for (size_t i = 0; i < tpl.controls.size(); ++i) {
    const plat::ControlTemplate& c = tpl.controls[i];
    // The control itself is skipped, as a group box lies inside its own rectangle and would be
    // found as its own container.
    if (i == index || (c.kind != plat::ControlKind::GroupBox && c.kind != plat::ControlKind::TabControl)) continue;
    if (!InsideUnits(tpl.controls[index], c)) continue;
    // The smallest area is taken as the innermost: a 100x50 group box in a 200x100 tab strip wins
    // with 5000 against 20000. On a tie the first one stays.
    if (best < 0 || c.width * c.height < tpl.controls[best].width * tpl.controls[best].height)
      best = static_cast<int>(i);
  }
  return best;
}

}  // namespace

std::vector<std::string> DialogLayoutFaults(const plat::DialogTemplate& tpl, const plat::DialogLayout& layout) {
  std::vector<std::string> faults;
  if (!layout.ready || layout.controls.size() != tpl.controls.size()) return {"the dialog is not laid out"};
  const plat::PixelRect dialog{0, 0, layout.width, layout.height};
  for (const plat::ControlLayout& c : layout.controls) {
    if (!c.visible) continue;
    const plat::ControlTemplate& def = tpl.controls[c.index];
    const std::string name = std::to_string(def.id) + " \"" + plat::Cp932ToUtf8(def.text ? def.text : "") + "\" ";
    if (c.textWidth > c.textBox.width || c.textHeight > c.textBox.height)
      faults.push_back(name + "needs " + std::to_string(c.textWidth) + "x" + std::to_string(c.textHeight) +
                       " for its text, has " + Rect(c.textBox));
    if (c.textBox.width > 0 && !Inside(c.textBox, c.box))
      faults.push_back(name + "draws its text at " + Rect(c.textBox) + " outside itself at " + Rect(c.box));
    if (!Inside(c.box, dialog)) faults.push_back(name + "at " + Rect(c.box) + " runs out of the dialog " + Rect(dialog));
    const int container = Container(tpl, c.index);
    // The container's template index is used on layout.controls too, so both lists must be in the
    // same order.
    if (container >= 0 && !Inside(c.box, layout.controls[static_cast<size_t>(container)].box))
      faults.push_back(name + "at " + Rect(c.box) + " runs out of its box " +
                       Rect(layout.controls[static_cast<size_t>(container)].box));
  }
  return faults;
}

}  // namespace q7test
