#pragma once
// Runs a shell command for a test and returns its standard output.
#include <string>

namespace q7test {

// The command's output without trailing newlines and blanks ("" when it cannot run).
std::string Shell(const std::string& command);

}  // namespace q7test
