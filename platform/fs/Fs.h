#pragma once
// Files and paths. The game's names may use Windows separators ('\'); every call maps them to '/'
// and finds existing names case-insensitively, as the game's data expects.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The current directory, without a trailing separator (GetCurrentDirectoryA).
bool GetCurrentDirectory(std::string& out);
// Full path of the running program (GetModuleFileNameA).
bool GetModuleFileName(std::string& out);
// Directory of the running program with a trailing '/'; "" when unknown.
std::string ProgramDirectory();

// '\' becomes '/', except inside a leading current or temporary directory (a native name) and
// as the second byte of a double-byte character; when the path does not exist as written, each
// component is looked up case-insensitively (ASCII) in its directory. A name that is nowhere
// found stays as written.
std::string NativePath(std::string_view path);

bool FileExists(std::string_view path);    // a regular file
bool PathExists(std::string_view path);    // anything of that name, a dangling link too
bool IsDirectory(std::string_view path);
bool DeleteFile(std::string_view path);     // DeleteFileA
bool CreateDirectory(std::string_view path);

// The process's private temporary directory (mode 0700, made on first use, removed at exit),
// with a trailing '/' (GetTempPathA).
bool GetTempPath(std::string& out);
// Removes the private temporary directory and what it holds (also done at exit); a forked child
// leaves its parent's in place.
void RemoveTempDirectory();

// An open file (CreateFileA / ReadFile / WriteFile / SetFilePointer / GetFileSize).
class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  bool OpenRead(std::string_view path);         // existing regular file, read only
  bool CreateAlways(std::string_view path);     // write, created or truncated
  bool CreateExclusive(std::string_view path);  // write, must not exist, never through a symbolic link
  bool OpenAppend(std::string_view path);       // write at the end, created when missing

  bool IsOpen() const { return fd_ >= 0; }
  bool Size(uint64_t& out) const;
  // Reads exactly n bytes; a short read is a failure.
  bool ReadExact(void* buffer, size_t n);
  // Reads up to n bytes; returns the count (0 at the end or on failure).
  size_t Read(void* buffer, size_t n);
  bool SeekTo(uint64_t offset);
  bool Write(const void* data, size_t n);
  // Text-mode write: every "\n" is written as "\r\n".
  bool WriteText(std::string_view text);
  // Closes; false when the close reported an error.
  bool Close();

 private:
  int fd_ = -1;
};

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(std::string_view path, std::string& out);
// Writes a whole file to a temporary name in the same folder, then renames it into place.
bool WriteFileAtomic(std::string_view path, std::string_view data);

}  // namespace plat
