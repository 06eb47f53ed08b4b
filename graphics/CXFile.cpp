/*
 * Loads a mesh out of a pack into an object that owns it together with its materials and textures.
 * Load first empties the object, extracts the file to a temporary path because the D3DX loader is
 * given a file name, then fills one material and one texture entry per material record.
 * LoadMaterialTexture works only on the list that Load has already sized, and the destructor frees
 * everything through the same ReleaseMesh that Load starts with.
 */
#include "graphics/CXFile.h"

#include <mutex>

#include "core/CPackFile.h"
#include "graphics/CGraphic.h"
#include "platform/gfx/D3DX.h"
#include "platform/msgbox/MessageBox.h"

using namespace plat;

CXFile::CXFile(CGraphic* owner_) : owner(owner_) {}

CXFile::~CXFile() { ReleaseMesh(); }

void CXFile::ShowBoxNow(const std::string& text, const std::string& caption) {
  MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

HRESULT CXFile::Load(const std::string& file, const std::string& pack, const ShowBox& showBox) {
  ReleaseMesh();
  CPackFile source;
  if (!source.ExtractToTemp(file, pack)) return S_OK;
  const std::string path = source.TempPath();

  D3DXBuffer* materialBuffer = nullptr;
  D3DXMesh* loaded = nullptr;
  const HRESULT hr = D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_SYSTEMMEM, owner->device, &adjacency, &materialBuffer,
                                        nullptr, &materialCount, &loaded);
  if (FAILED(hr)) {
    showBox("データロードに失敗しました", path);
    return hr;
  }

  // Sorting by attribute brings the faces of one material together, so DrawSubset(i) can draw them
  // as one run.
  const HRESULT optimised = loaded->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &mesh);
  if (FAILED(optimised)) {
    showBox("メッシュの最適化に失敗しました", path);
    // The unoptimised mesh stays in use: the object keeps a reference of its own.
    mesh = loaded;
    mesh->AddRef();
  }

  // Both lists get their full length first: if the loop stops at entry 2 of 5, entries 3 and 4 are
  // zeroed materials and null textures that DrawSubsets can still index.
  materials.assign(materialCount, D3DMATERIAL9{});
  textures.assign(materialCount, nullptr);
  const auto* records = static_cast<const D3DXMATERIAL*>(materialBuffer->GetBufferPointer());
  // A failed optimisation is still reported to the caller although the mesh is usable; a texture
  // failure replaces the code with E_FAIL.
  HRESULT result = optimised;
  for (uint32_t i = 0; i < materialCount; ++i) {
    materials[i] = records[i].MatD3D;
    materials[i].Ambient = materials[i].Diffuse;
    textures[i] = nullptr;
    const char* name = records[i].pTextureFilename;
    if (name && name[0] != '\0' && !LoadMaterialTexture(name, pack, i)) {
      showBox(name, "テクスチャロード失敗");
      result = E_FAIL;
      break;
    }
  }
  materialBuffer->Release();
  loaded->Release();
  return result;
}

bool CXFile::LoadMaterialTexture(const std::string& textureFile, const std::string& pack, uint32_t index) {
  std::lock_guard guard(lock);
  if (index >= textures.size()) return false;
  CPackFile data;
  if (!data.Load(textureFile, pack)) return false;
  const uint32_t filter = owner->textureFormat == D3DFMT_A8R8G8B8 ? D3DX_FILTER_TRIANGLE
                                                                  : D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
  // One mip level in the managed pool, which Direct3D restores after a device reset. Each call
  // overwrites imageInfo, so it describes the latest texture.
  return SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(owner->device, data.data, data.size, D3DX_DEFAULT, D3DX_DEFAULT,
                                                       1, 0, owner->textureFormat, D3DPOOL_MANAGED, filter,
                                                       D3DX_DEFAULT, 0, &imageInfo, nullptr, &textures[index]));
}

// materialCount must fall together with the lists, because DrawSubsets indexes them up to it.
void CXFile::ReleaseMesh() {
  materials.clear();
  for (Texture*& texture : textures) SafeRelease(texture);
  textures.clear();
  SafeRelease(adjacency);
  SafeRelease(mesh);
  materialCount = 0;
}
