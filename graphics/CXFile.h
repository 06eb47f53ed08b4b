#pragma once
// A mesh of an X-file slot with its materials and material textures.
#include <cstdint>

#include "platform/thread/Thread.h"

class CGraphic;

class CXFile {
 public:
  explicit CXFile(CGraphic* owner);
  virtual ~CXFile();
  CXFile(const CXFile&) = delete;
  CXFile& operator=(const CXFile&) = delete;

  uint32_t materialCount = 0;
  CGraphic* owner;
  plat::CriticalSection lock;
};
