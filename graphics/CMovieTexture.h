#pragma once
// The texture of slot 1 into which movies play.
#include <cstdint>
#include <string>

#include "graphics/CTextureBase.h"

class CMovieTexture : public CTextureBase {
 public:
  explicit CMovieTexture(CGraphic* owner);
  ~CMovieTexture() override;
  bool Load(std::string file, std::string pack) override;

  // Without a movie graph every movie behaves as with movies switched off: an open has loaded
  // it at once, and playing and stopping change nothing else.
  bool Open(std::string file);
  plat::HRESULT Play(bool loopIt);
  plat::HRESULT Stop();
  void OnLostDevice();
  void OnResetDevice();

  int64_t savedPosition = 0;
  uint8_t loaded = 0;
  uint8_t playing = 0;
  uint8_t enabled = 0;
  uint8_t loop = 0;
  std::string path;
};
