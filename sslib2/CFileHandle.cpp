/*
 * Keeps a file position next to the platform file, so that relative seeks and Position need no
 * query to the platform. Read moves the position on by the bytes delivered, and SetPointer reduces
 * its three origins to an absolute offset for SetPosition. The position changes only after the
 * platform call has succeeded, which keeps it in step with the file.
 */
#include "sslib2/CFileHandle.h"

#include <utility>

namespace sslib2 {

CFileHandle::CFileHandle(CFileHandle&& other) noexcept
    : file_(std::move(other.file_)), position_(std::exchange(other.position_, 0)) {}

CFileHandle& CFileHandle::operator=(CFileHandle&& other) noexcept {
  if (this != &other) {
    file_ = std::move(other.file_);
    position_ = std::exchange(other.position_, 0);
  }
  return *this;
}

bool CFileHandle::OpenRead(std::string_view name) {
  // An open handle refuses a second open and keeps its file and position.
  if (file_.IsOpen() || !file_.OpenRead(name)) {
    return false;
  }
  position_ = 0;
  return true;
}

bool CFileHandle::Read(void* buffer, uint32_t n, uint32_t* got) {
  *got = 0;
  if (!file_.IsOpen()) {
    return false;
  }
  if (n == 0) {
    return true;
  }
  const size_t done = file_.Read(buffer, n);
  position_ += done;
  *got = static_cast<uint32_t>(done);
  return true;
}

bool CFileHandle::SetPointer(int32_t distance, SeekOrigin origin) {
  if (!file_.IsOpen()) {
    return false;
  }
  int64_t base = 0;
  switch (origin) {
    case SeekOrigin::Begin:
      base = 0;
      break;
    case SeekOrigin::Current:
      base = static_cast<int64_t>(position_);
      break;
    case SeekOrigin::End: {
      uint64_t size = 0;
      if (!file_.Size(size)) {
        return false;
      }
      base = static_cast<int64_t>(size);
      break;
    }
  }
  // Computed with sign in 64 bits: distance -20 from position 100 gives 80, while -120 gives -20
  // and is refused.
  const int64_t target = base + distance;
  if (target < 0) {
    return false;
  }
  return SetPosition(static_cast<uint64_t>(target));
}

bool CFileHandle::SetPosition(uint64_t position) {
  if (!file_.IsOpen() || !file_.SeekTo(position)) {
    return false;
  }
  position_ = position;
  return true;
}

bool CFileHandle::Close() {
  if (!file_.IsOpen()) {
    return false;
  }
  position_ = 0;
  return file_.Close();
}

}  // namespace sslib2
