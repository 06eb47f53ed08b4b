#include "graphics/CMovieTexture.h"

CMovieTexture::CMovieTexture(CGraphic* owner) : CTextureBase(owner) {}

CMovieTexture::~CMovieTexture() { Stop(); }

bool CMovieTexture::Load(std::string, std::string) { return true; }

plat::HRESULT CMovieTexture::Stop() {
  playing = 0;
  return plat::S_OK;
}

void CMovieTexture::OnLostDevice() {}

void CMovieTexture::OnResetDevice() {}
