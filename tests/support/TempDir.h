#pragma once
// A fresh directory for one test, made the current directory while the object lives.
#include <string>

namespace q7test {

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string previous_;
};

// Writes bytes to a file; fails the test when it cannot.
void WriteFile(const std::string& path, const std::string& bytes);
// The file's bytes ("" when missing).
std::string ReadFile(const std::string& path);

}  // namespace q7test
