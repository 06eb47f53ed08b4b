// stageasm asm <text> <stg> | stageasm disasm <stg> <text>: the stage timeline assembler.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/lib/StageAsm.h"

namespace {

bool ReadFile(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *out = buffer.str();
  return true;
}

bool WriteFile(const char* path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: stageasm asm <in.txt> <out.stg> | stageasm disasm <in.stg> <out.txt>\n");
    return 2;
  }
  const std::string mode = argv[1];
  std::string input, error;
  if (!ReadFile(argv[2], &input)) {
    std::fprintf(stderr, "stageasm: cannot read %s\n", argv[2]);
    return 1;
  }
  if (mode == "asm") {
    std::vector<uint8_t> image;
    if (!AssembleStageDataImage(input, &image, &error)) {
      std::fprintf(stderr, "stageasm: %s: %s\n", argv[2], error.c_str());
      return 1;
    }
    if (!WriteFile(argv[3], image.data(), image.size())) return 1;
    return 0;
  }
  if (mode == "disasm") {
    std::string text;
    std::vector<uint8_t> image(input.begin(), input.end());
    if (!DisassembleStageDataImage(image, &text, &error)) {
      std::fprintf(stderr, "stageasm: %s: %s\n", argv[2], error.c_str());
      return 1;
    }
    return WriteFile(argv[3], text.data(), text.size()) ? 0 : 1;
  }
  std::fprintf(stderr, "stageasm: unknown mode %s\n", argv[1]);
  return 2;
}
