/*
 * Creates a uniquely named directory and enters it, and on destruction goes back and deletes it;
 * also reads and writes whole files as raw bytes.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace q7test {

ScopedTempDir::ScopedTempDir() {
  namespace fs = std::filesystem;
  previous_ = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "q7test-XXXXXX").string();
  path_ = mkdtemp(pattern.data()) ? pattern : "";
  EXPECT_FALSE(path_.empty());
  fs::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Leaving comes before deleting, so the process does not stay in a removed directory; the error
  // codes keep the destructor from throwing.
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  ASSERT_TRUE(out.good()) << path;
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace q7test
