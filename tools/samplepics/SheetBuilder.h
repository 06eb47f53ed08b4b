#pragma once
// A picture of sprites and its rect file: sprites are placed in rows from the top left, each at
// the rect index it is given; indexes without a sprite (rect 0 among them) stay empty.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Types.h"
#include "tools/lib/Canvas.h"

// Draws one sprite into the canvas at (x, y) with the sprite's size (w, h).
using SpriteLook = std::function<void(Canvas& canvas, int x, int y, int w, int h)>;

class SheetBuilder {
 public:
  // width: of the picture (a power of two); minRects: the rect file holds at least this many.
  SheetBuilder(int width, int minRects);

  void Add(int index, int w, int h, const SpriteLook& look);

  // Writes dir/png and, unless rct is empty, dir/rct; the height is the next power of two.
  bool Write(const std::string& dir, const std::string& png, const std::string& rct) const;

 private:
  struct Placed {
    plat::RECT rect;
    SpriteLook look;
  };
  int width_;
  int x_ = 0, y_ = 0, rowHeight_ = 0;
  std::vector<plat::RECT> rects_;
  std::vector<Placed> placed_;
};
