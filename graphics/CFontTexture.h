#pragma once
// The texture objects of the two text fonts (slots 14 and 24).
#include <cstdint>
#include <string>

#include "graphics/CTextureBase.h"

class CFontTexture : public CTextureBase {
 public:
  CFontTexture(CGraphic* owner, int32_t points);
  ~CFontTexture() override;
  bool Load(std::string file, std::string pack) override;

  // Device-loss handling of the font and its sprite.
  void OnLostDevice();
  void OnResetDevice();

  int32_t points;
};
