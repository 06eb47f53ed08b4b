/*
 * Maps process and memory calls onto POSIX and the C heap.
 */
#include "platform/process/Process.h"

#include <cstdlib>
#include <unistd.h>

#include "platform/fs/Fs.h"

namespace plat {

void ExitProcess(int code) {
  // Must come first: _exit runs no atexit handlers that could clean up later.
  RemoveTempDirectory();
  _exit(code & 0xFF);
}

bool CoInitializeEx() { return true; }
void CoUninitialize() {}

void* VirtualAlloc(size_t size) {
  // calloc may return a non-null pointer for size 0.
  if (size == 0) return nullptr;
  return std::calloc(1, size);
}

bool VirtualFree(void* block) {
  if (!block) return false;
  std::free(block);
  return true;
}

}  // namespace plat
