#pragma once
// Bytes that end at a page boundary followed by an inaccessible page: reading one byte past them
// faults.
#include <cstddef>
#include <cstdint>
#include <string>

namespace q7test {

class GuardedBuffer {
 public:
  explicit GuardedBuffer(const std::string& bytes);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* mapping_ = nullptr;
  size_t mappingSize_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace q7test
