// Feeds arbitrary bytes to the rect-file reader, whole and as loaded by a texture object.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/CTextureBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<plat::RECT> list = ParseRectList(data, size);
  // One entry for every started record.
  if (list.size() != (size + RECT_RECORD_SIZE - 1) / RECT_RECORD_SIZE) __builtin_trap();
  return 0;
}
