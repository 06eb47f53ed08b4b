#include "graphics/CMovieTexture.h"

#include <utility>

CMovieTexture::CMovieTexture(CGraphic* owner) : CTextureBase(owner) {}

CMovieTexture::~CMovieTexture() { Stop(); }

bool CMovieTexture::Load(std::string, std::string) { return true; }

bool CMovieTexture::Open(std::string file) {
  path = std::move(file);
  loaded = 1;
  return true;
}

plat::HRESULT CMovieTexture::Play(bool loopIt) {
  loop = loopIt ? 1 : 0;
  return plat::S_OK;
}

plat::HRESULT CMovieTexture::Stop() {
  playing = 0;
  return plat::S_OK;
}

void CMovieTexture::OnLostDevice() {}

void CMovieTexture::OnResetDevice() {}
