// rectwriter OUT.rct [left,top,right,bottom ...]: writes a rect file with the rectangles in order.
#include <cstdio>
#include <vector>

#include "tools/lib/RectWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rectwriter OUT.rct [left,top,right,bottom ...]\n");
    return 2;
  }
  // Rectangles keep argument order, so the first gets index 0. Every argument must parse before
  // anything is written; with none given, the list passed on is empty.
  std::vector<plat::RECT> rects;
  for (int i = 2; i < argc; ++i) {
    plat::RECT r{};
    if (!ParseRectText(argv[i], r)) {
      std::fprintf(stderr, "rectwriter: not a rectangle: %s\n", argv[i]);
      return 2;
    }
    rects.push_back(r);
  }
  if (!WriteRectList(argv[1], rects)) {
    std::fprintf(stderr, "rectwriter: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
