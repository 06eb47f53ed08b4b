#pragma once
// A mesh of an X-file slot with its materials and material textures.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/D3DXMesh.h"
#include "platform/thread/Thread.h"

class CGraphic;

// Blending of a model command.
enum ModelBlend : int32_t {
  MODEL_BLEND_OPAQUE = 0,    // alpha blending off, factors unchanged
  MODEL_BLEND_ALPHA = 1,     // SRCALPHA / INVSRCALPHA
  MODEL_BLEND_ADD = 2,       // SRCALPHA / ONE
  MODEL_BLEND_DARKEN = 3,    // ZERO / INVSRCCOLOR
  MODEL_BLEND_MULTIPLY = 4,  // ZERO / SRCCOLOR
  MODEL_BLEND_INVERT = 5,    // INVDESTCOLOR / ZERO
};

class CXFile {
 public:
  explicit CXFile(CGraphic* owner);
  virtual ~CXFile();
  CXFile(const CXFile&) = delete;
  CXFile& operator=(const CXFile&) = delete;

  // A message box of the loader (no owner, OK only): its text and caption.
  using ShowBox = std::function<void(const std::string& text, const std::string& caption)>;
  static void ShowBoxNow(const std::string& text, const std::string& caption);

  // Loads the mesh file of a pack with its materials and their textures. A file found nowhere
  // loads nothing and gives S_OK. The loader's message boxes go to showBox: a thread other than
  // the main thread hands them on for the main thread to show.
  plat::HRESULT Load(const std::string& file, const std::string& pack, const ShowBox& showBox = ShowBoxNow);
  bool LoadMaterialTexture(const std::string& textureFile, const std::string& pack, uint32_t index);
  // Draws the model (drawing code); a model without a mesh draws nothing.
  plat::HRESULT Draw(const plat::D3DMATRIX* view, const plat::D3DMATRIX* projection, const plat::D3DMATRIX* world,
                     float scrollU, float scrollV, int32_t blend, uint8_t alpha, uint32_t color);
  plat::HRESULT DrawSubsets();
  // Moves every vertex's texture coordinates by (du, dv), for good.
  void ScrollTexture(float du, float dv);
  void ReleaseMesh();

  plat::D3DXMesh* mesh = nullptr;
  std::vector<plat::D3DMATERIAL9> materials;
  std::vector<plat::Texture*> textures;
  plat::D3DXIMAGE_INFO imageInfo{};
  uint32_t materialCount = 0;
  plat::D3DXBuffer* adjacency = nullptr;
  CGraphic* owner;
  plat::CriticalSection lock;
};

static_assert(sizeof(plat::D3DMATERIAL9) == 68);
