#pragma once
// The command line shared by the data assemblers: "<tool> asm <text> <binary>" and
// "<tool> disasm <binary> <text>".
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct AsmCommandFormat {
  const char* tool;       // program name in messages
  const char* extension;  // of the binary form, for the usage line
  bool (*assemble)(const std::string& text, std::vector<uint8_t>* image, std::string* error);
  bool (*disassemble)(std::span<const uint8_t> image, std::string* text, std::string* error);
};

// Runs the command; 0 on success, 1 when a file cannot be read, written or converted, 2 on a usage error.
int RunAsmCommand(const AsmCommandFormat& format, int argc, char** argv);
