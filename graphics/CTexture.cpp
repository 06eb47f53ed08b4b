/*
 * Reads an image through CPackFile and has D3DX decode it into the owner's texture format, in the
 * managed pool, whose textures survive a device reset.
 */
#include <mutex>
#include <utility>

#include "core/CPackFile.h"
#include "core/Log.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "platform/gfx/D3DX.h"

CTexture::~CTexture() = default;

bool CTexture::Load(std::string file, std::string pack) {
  std::lock_guard guard(lock);
  imageFile = std::move(file);
  imagePack = std::move(pack);
  CPackFile data;
  // A failed read returns before the old texture is released, so the former picture stays; a
  // failed decode leaves none.
  if (!data.Load(imageFile, imagePack)) return false;
  plat::SafeRelease(texture);  // a second load into one object replaces its texture
  // Dithering softens the colour steps in formats that may hold fewer bits per channel.
  const uint32_t filter = owner->textureFormat == plat::D3DFMT_A8R8G8B8
                              ? plat::D3DX_FILTER_TRIANGLE
                              : plat::D3DX_FILTER_TRIANGLE | plat::D3DX_FILTER_DITHER;
  const plat::HRESULT hr = plat::D3DXCreateTextureFromFileInMemoryEx(
      owner->device, data.data, data.size, plat::D3DX_DEFAULT, plat::D3DX_DEFAULT, 1, 0, owner->textureFormat,
      plat::D3DPOOL_MANAGED, filter, plat::D3DX_DEFAULT, 0, &imageInfo, nullptr, &texture);
  if (plat::FAILED(hr)) {
    WriteLog("CTexture:D3DXCreateTextureFromFileInMemoryExに失敗しました。");
    return false;
  }
  return true;
}
