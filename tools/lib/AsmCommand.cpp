/*
 * Runs one conversion per call: the input file is read whole into memory, passed to one of the two
 * converters in the format, and the result is written out. The output file is opened only after
 * the conversion has succeeded, so a rejected input leaves an existing output as it was. Both
 * directions share the same two file helpers, which work on raw bytes.
 */
#include "tools/lib/AsmCommand.h"

#include <cstdio>
#include <fstream>
#include <sstream>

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

int RunAsmCommand(const AsmCommandFormat& format, int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s asm <in.txt> <out.%s> | %s disasm <in.%s> <out.txt>\n", format.tool,
                 format.extension, format.tool, format.extension);
    return 2;
  }
  const std::string mode = argv[1];
  std::string input, error;
  // The input is read before the mode is looked at, so an unknown mode with an unreadable file
  // ends with 1, not 2.
  if (!ReadFile(argv[2], &input)) {
    std::fprintf(stderr, "%s: cannot read %s\n", format.tool, argv[2]);
    return 1;
  }
  if (mode == "asm") {
    std::vector<uint8_t> image;
    if (!format.assemble(input, &image, &error)) {
      std::fprintf(stderr, "%s: %s: %s\n", format.tool, argv[2], error.c_str());
      return 1;
    }
    return WriteFile(argv[3], image.data(), image.size()) ? 0 : 1;
  }
  if (mode == "disasm") {
    std::string text;
    std::vector<uint8_t> image(input.begin(), input.end());
    if (!format.disassemble(image, &text, &error)) {
      std::fprintf(stderr, "%s: %s: %s\n", format.tool, argv[2], error.c_str());
      return 1;
    }
    return WriteFile(argv[3], text.data(), text.size()) ? 0 : 1;
  }
  std::fprintf(stderr, "%s: unknown mode %s\n", format.tool, argv[1]);
  return 2;
}
