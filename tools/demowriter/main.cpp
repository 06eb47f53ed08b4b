// demowriter in.txt out.rep: a demo key file from the text form of its key words (see
// tools/lib/DemoWriter.h); "-" reads the text from standard input.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lib/DemoWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: demowriter in.txt|- out.rep\n");
    return 2;
  }
  std::string text;
  const std::string input = argv[1];
  if (input == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "demowriter: cannot read %s\n", argv[1]);
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<uint32_t> words;
  std::string error;
  if (!ParseDemoText(text, words, error) || !WriteDemoFile(argv[2], words, error)) {
    std::fprintf(stderr, "demowriter: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
