// scorefile dump in.dat [out.txt]: the text form of a score file (see tools/lib/ScoreFile.h).
// scorefile build in.txt|- out.dat: a score file from its text form; "-" reads standard input.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/lib/ScoreFile.h"

namespace {

// Exit code 2 marks a wrong command line, while Fail returns 1 for work that failed.
int Usage() {
  std::fprintf(stderr, "usage: scorefile dump in.dat [out.txt]\n       scorefile build in.txt|- out.dat\n");
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "scorefile: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  ScoreFileContents contents;
  std::string error;
  if (command == "dump" && (argc == 3 || argc == 4)) {
    if (!LoadScoreFile(argv[2], contents, error)) return Fail(error);
    const std::string text = ScoreFileToText(contents);
    if (argc == 3) {
      std::fwrite(text.data(), 1, text.size(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Binary mode keeps the text's line ends as they are on every platform.
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the test below also sees a late write error. A failed open is
    // caught there too, as the stream keeps its failure state.
    out.close();
    return out ? 0 : Fail(std::string("cannot write ") + argv[3]);
  }
  if (command == "build" && argc == 4) {
    std::string text;
    const std::string input = argv[2];
    if (input == "-") {
      text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
      std::ifstream in(input, std::ios::binary);
      if (!in) return Fail("cannot read " + input);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The order matters: text that does not parse stops here, before WriteScoreFile is called, and
    // whichever step fails leaves its reason in error.
    if (!ParseScoreText(text, contents, error) || !WriteScoreFile(argv[3], contents, error)) return Fail(error);
    return 0;
  }
  // Reached by an unknown command and by a known one with the wrong number of arguments.
  return Usage();
}
