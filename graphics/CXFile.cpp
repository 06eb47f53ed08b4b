#include "graphics/CXFile.h"

CXFile::CXFile(CGraphic* owner_) : owner(owner_) {}

CXFile::~CXFile() = default;
