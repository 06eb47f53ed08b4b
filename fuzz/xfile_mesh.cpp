// Loads arbitrary bytes as a mesh file through the game's mesh loader (with its material textures)
// on the recording device, draws it and moves its texture coordinates.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/FuzzWorld.h"
#include "graphics/CXFile.h"
#include "platform/gfx/D3DXMath.h"
#include "platform/msgbox/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::World& world = fuzz::World::Get("q7fuzz-xfile-");
  // The one texture a material may name (see the dictionary).
  static const bool texture = [] {
    const std::vector<uint8_t> picture = fuzz::ReadGameFile(fuzz::SmallestGamePicture());
    fuzz::WriteInput("t.png", picture.data(), picture.size());
    return true;
  }();
  (void)texture;
  fuzz::WriteInput("m.x", data, size);
  CXFile model(&world.graphic);
  if (model.Load("m.x", "pak") == plat::S_OK && model.mesh != nullptr) {
    plat::D3DXMATRIX identity;
    plat::D3DXMatrixIdentity(&identity);
    model.Draw(&identity, &identity, &identity, 0.25f, 0.5f, MODEL_BLEND_ALPHA, 128, 0xFFFFFF);
    model.ScrollTexture(0.125f, -0.5f);
    model.Draw(&identity, &identity, &identity, 0.0f, 0.0f, MODEL_BLEND_OPAQUE, 255, 0x808080);
  }
  world.recorder->ClearCalls();
  plat::ClearRecordedMessageBoxes();
  return 0;
}
