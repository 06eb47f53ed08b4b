#pragma once
// An open file with its own file pointer (CreateFileA / ReadFile / SetFilePointer / CloseHandle).
// Move-only: exactly one owner closes it.
#include <cstdint>
#include <string_view>

#include "platform/fs/Fs.h"

namespace sslib2 {

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

class CFileHandle {
 public:
  CFileHandle() = default;
  CFileHandle(CFileHandle&& other) noexcept;
  CFileHandle& operator=(CFileHandle&& other) noexcept;
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;

  // An existing file for reading; a relative name opens in the current directory.
  bool OpenRead(std::string_view name);
  bool IsValid() const { return file_.IsOpen(); }
  // Reads up to n bytes from the file pointer; false when the read failed (got is then 0).
  // At the end of the file it succeeds with 0 bytes.
  bool Read(void* buffer, uint32_t n, uint32_t* got);
  // SetFilePointer with a signed 32-bit distance; a position before the start fails, one beyond
  // the end succeeds (reads then give 0 bytes).
  bool SetPointer(int32_t distance, SeekOrigin origin);
  // Absolute positioning.
  bool SetPosition(uint64_t position);
  uint64_t Position() const { return position_; }
  bool Size(uint64_t& size) const { return file_.Size(size); }
  // Closes once; false when it was not open or the close failed.
  bool Close();

 private:
  plat::File file_;
  uint64_t position_ = 0;
};

}  // namespace sslib2
