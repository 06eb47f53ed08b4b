/*
 * Places a copy of the bytes flush against a page with no access, all in one anonymous mapping
 * that the destructor frees.
 */
#include "tests/support/GuardedBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace q7test {

GuardedBuffer::GuardedBuffer(const std::string& bytes) : size_(bytes.size()) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up: with 4096-byte pages, 5000 bytes take 2 data pages, and data_ starts 8192 - 5000 =
  // 3192 into the mapping.
  const size_t dataPages = (bytes.size() + page - 1) / page;
  mappingSize_ = (dataPages + 1) * page;
  void* mapped = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::runtime_error("mmap failed");
  mapping_ = static_cast<uint8_t*>(mapped);
  if (mprotect(mapping_ + dataPages * page, page, PROT_NONE) != 0) throw std::runtime_error("mprotect failed");
  data_ = mapping_ + dataPages * page - bytes.size();
  std::memcpy(data_, bytes.data(), bytes.size());
}

GuardedBuffer::~GuardedBuffer() { munmap(mapping_, mappingSize_); }

}  // namespace q7test
