/*
 * Packs sprites into rows and draws them later. Add fixes each rectangle at once but only stores
 * its look, because the canvas height is known only when Write runs.
 */
#include "tools/samplepics/SheetBuilder.h"

#include "tools/lib/RectWriter.h"

namespace {

constexpr int GAP = 2;  // between sprites, so that filtering does not bleed

}  // namespace

SheetBuilder::SheetBuilder(int width, int minRects) : width_(width), rects_(static_cast<size_t>(minRects)) {}

void SheetBuilder::Add(int index, int w, int h, const SpriteLook& look) {
  // With width 256, sprites 48, 48, 48, 48, 24 and 24 wide leave x_ at 252, so a 128 wide one
  // starts a new row.
  if (x_ + w > width_) {
    x_ = 0;
    y_ += rowHeight_ + GAP;
    rowHeight_ = 0;
  }
  const plat::RECT rect{x_, y_, x_ + w, y_ + h};
  if (static_cast<size_t>(index) >= rects_.size()) rects_.resize(static_cast<size_t>(index) + 1);
  rects_[static_cast<size_t>(index)] = rect;
  placed_.push_back({rect, look});
  x_ += w + GAP;
  if (h > rowHeight_) rowHeight_ = h;
}

bool SheetBuilder::Write(const std::string& dir, const std::string& png, const std::string& rct) const {
  // Doubles from 1, so 300 used rows give 512.
  int height = 1;
  while (height < y_ + rowHeight_) height *= 2;
  Canvas canvas(width_, height);
  for (const Placed& p : placed_)
    p.look(canvas, p.rect.left, p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top);
  if (!canvas.WritePng(dir + "/" + png)) return false;
  return rct.empty() || WriteRectList(dir + "/" + rct, rects_);
}
