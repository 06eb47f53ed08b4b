// Text commands: the box around the item's centre, the blend states, the font through its sprite.
#include <cstring>

#include "graphics/BlendMode.h"
#include "graphics/CFontTexture.h"
#include "graphics/CGraphic.h"
#include "graphics/DrawCommand.h"
#include "stage/chars/Angles.h"

void CFontTexture::DrawText(const DrawCommand& command) {
  const TextItem& item = command.text;
  plat::RECT box{};
  box.left = TruncToInt32(item.x - static_cast<float>(item.width / 2));
  box.top = TruncToInt32(item.y - static_cast<float>(item.height / 2));
  box.right = static_cast<int32_t>(static_cast<int64_t>(box.left) + item.width);
  box.bottom = static_cast<int32_t>(static_cast<int64_t>(box.top) + item.height);

  plat::Device* device = owner->device;
  SetBlendStates(device, item.blendMode, OpaqueVariant::FactorsOneZero);

  // The text is read up to its NUL, and never past its 95th byte.
  char text[sizeof(item.text)];
  std::memcpy(text, item.text, sizeof(text) - 1);
  text[sizeof(text) - 1] = '\0';
  const plat::D3DCOLOR colour = static_cast<uint32_t>(item.alpha) << 24 | (item.color & 0xFFFFFF);
  sprite->Begin(plat::D3DXSPRITE_ALPHABLEND | plat::D3DXSPRITE_SORT_TEXTURE);
  font->DrawTextA(sprite, text, -1, &box, plat::DT_WORDBREAK, colour);
  sprite->End();
}
