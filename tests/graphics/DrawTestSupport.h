#pragma once
// Helpers of the drawing tests.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/CTextureBase.h"
#include "graphics/DrawCommand.h"

namespace drawtest {

// A texture object with an image size and a rectangle list but no device texture.
class SizedTexture : public CTextureBase {
 public:
  SizedTexture(CGraphic* owner, uint32_t width, uint32_t height, std::vector<plat::RECT> list = {})
      : CTextureBase(owner) {
    imageInfo.Width = width;
    imageInfo.Height = height;
    rects = std::move(list);
  }
  bool Load(std::string, std::string) override { return true; }
};

// A plain sprite command: scale 1, no rotation, opaque white.
inline DrawCommand SpriteCommand(plat::RECT rect, float x, float y, int32_t blendMode = 1) {
  DrawCommand c{};
  c.kind = DRAW_SPRITE;
  c.sprite.rect = rect;
  c.sprite.x = x;
  c.sprite.y = y;
  c.sprite.scaleX = c.sprite.scaleY = c.sprite.scaleZ = 1.0f;
  c.sprite.blendMode = blendMode;
  c.sprite.alpha = 255;
  c.sprite.color = 0xFFFFFF;
  return c;
}

}  // namespace drawtest
