// samplepics DIR: writes every picture and rect file of the sample data set into DIR.
#include <cstdio>
#include <string>

#include "tools/samplepics/Sheets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: samplepics DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (!WriteGlyphSheets(dir) || !WriteMenuSheets(dir) || !WriteSelectSheets(dir) || !WriteStageSheets(dir)) {
    std::fprintf(stderr, "samplepics: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
