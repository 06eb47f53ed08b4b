/*
 * Holds what the texture classes share: the texture reference, released on destruction, and a
 * rectangle list read from packed little-endian records.
 */
#include "graphics/CTextureBase.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "core/CPackFile.h"

CTextureBase::CTextureBase(CGraphic* owner_) : owner(owner_) {}

CTextureBase::~CTextureBase() { plat::SafeRelease(texture); }

std::vector<plat::RECT> ParseRectList(const unsigned char* data, size_t size) {
  std::vector<plat::RECT> list;
  for (size_t offset = 0; offset < size; offset += RECT_RECORD_SIZE) {
    unsigned char record[RECT_RECORD_SIZE] = {};
    // A last record that is cut short is padded with zeros and still yields a rectangle.
    const size_t n = size - offset < RECT_RECORD_SIZE ? size - offset : RECT_RECORD_SIZE;
    std::memcpy(record, data + offset, n);
    int32_t v[4];
    for (int i = 0; i < 4; ++i) {
      const unsigned char* b = record + 4 * i;
      // The bytes 80 02 00 00 (hex) give 640, whatever the machine's byte order.
      v[i] = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                  static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    list.push_back(plat::RECT{v[0], v[1], v[2], v[3]});
  }
  return list;
}

bool CTextureBase::LoadRect(std::string file, std::string pack) {
  std::lock_guard guard(lock);
  rectFile = std::move(file);
  rectPack = std::move(pack);
  CPackFile data;
  // On failure the former rectangles stay, although the stored names have already changed.
  if (!data.Load(rectFile, rectPack)) return false;
  std::vector<plat::RECT>().swap(rects);
  rects = ParseRectList(data.data, data.size);
  return true;
}
