#pragma once
// The texture of slot 2: two render targets with a depth buffer of their own, used by the
// after-image blur and by the picture captured at a scene change.
#include <array>
#include <cstdint>
#include <string>

#include "graphics/CTextureBase.h"

class CRendTexture : public CTextureBase {
 public:
  // Ends the process with exit code 1 when the targets cannot be made.
  explicit CRendTexture(CGraphic* owner);
  ~CRendTexture() override;
  bool Load(std::string file, std::string pack) override;

  // Makes both targets, the depth buffer, the rectangle list and the viewport.
  bool Create();
  // Releases what Create made; safe to call twice.
  void ReleaseTargets();
  // Counts the frame and makes its target (the sub target on odd counts) render target 0.
  bool BeginFrame();
  // Blends the previous frame's target over the current one.
  bool DrawPreviousFrame(uint8_t alpha);
  // Makes the back buffer render target 0 again and copies the current target onto it.
  bool PresentToBackBuffer();

  int32_t frameCounter = 0;
  std::array<plat::Surface*, 2> surfaces{};  // level 0 of the main (0) and sub (1) target
  plat::D3DVIEWPORT9 viewport{};
  plat::Surface* depthSurface = nullptr;
  plat::Texture* subTexture = nullptr;

 private:
  // Draws a target as sprite number 0 at the viewport's centre, blend mode 1.
  void DrawTarget(plat::Texture* target, uint8_t alpha);
};
