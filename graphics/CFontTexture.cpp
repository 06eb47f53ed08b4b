#include "graphics/CFontTexture.h"

CFontTexture::CFontTexture(CGraphic* owner, int32_t points_) : CTextureBase(owner), points(points_) {}

CFontTexture::~CFontTexture() = default;

bool CFontTexture::Load(std::string, std::string) { return true; }

void CFontTexture::OnLostDevice() {}

void CFontTexture::OnResetDevice() {}
