/*
 * Reads the command's standard output through a pipe, piece by piece until it ends, then trims the
 * tail.
 */
#include "tests/support/Shell.h"

#include <array>
#include <cstdio>

namespace q7test {

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 256> buffer;
  while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace q7test
