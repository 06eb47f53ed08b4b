// packwriter out.da2 file...: a pack archive of the files, each stored under its base name.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lib/PackWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: packwriter out.da2 file...\n");
    return 2;
  }
  // All inputs are read into memory before the archive is written, so an input that can't be
  // opened ends the run with no output. With no inputs the list is empty and is still passed on.
  std::vector<PackMember> members;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "packwriter: cannot read %s\n", argv[i]);
      return 1;
    }
    PackMember member;
    // Directories are dropped: data/a.x is stored as a.x, and inputs that differ only in directory
    // get equal names.
    member.name = std::filesystem::path(argv[i]).filename().string();
    member.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      std::fprintf(stderr, "packwriter: cannot read %s\n", argv[i]);
      return 1;
    }
    members.push_back(std::move(member));
  }
  std::string error;
  if (!WritePackArchive(argv[1], members, error)) {
    std::fprintf(stderr, "packwriter: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
