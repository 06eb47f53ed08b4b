#pragma once
// The texture objects of the two text fonts (slots 14 and 24): a font of the system face and the
// sprite batch it draws through.
#include <cstdint>
#include <string>

#include "graphics/CTextureBase.h"
#include "platform/gfx/D3DXFont.h"

struct DrawCommand;

class CFontTexture : public CTextureBase {
 public:
  // Ends the process with exit code 1 when the font or the sprite cannot be made.
  CFontTexture(CGraphic* owner, int32_t points);
  ~CFontTexture() override;
  bool Load(std::string file, std::string pack) override;

  // (Re)makes the font and the sprite.
  bool Create();
  // Draws a text command into its box, broken at word breaks (drawing code).
  void DrawText(const DrawCommand& command);

  // Device-loss handling of the font and its sprite.
  void OnLostDevice();
  void OnResetDevice();

  plat::D3DXFont* font = nullptr;
  plat::D3DXSprite* sprite = nullptr;
  int32_t points;
};
