/*
 * Builds textures from image files in memory, copies between surfaces and normalises vectors. The
 * texture loader decodes to 32-bit pixels first and converts them straight into the locked
 * texture, while surface copies are passed on to the device's StretchRect.
 */
#include "platform/gfx/D3DX.h"

#include <cmath>
#include <cstring>

#include "platform/gfx/Image.h"

namespace plat {

// The caller's texture pointer is written only on success; a texture that cannot be locked is
// released before returning.
HRESULT D3DXCreateTextureFromFileInMemoryEx(Device* device, const void* data, uint32_t size, uint32_t width,
                                            uint32_t height, uint32_t mipLevels, uint32_t usage,
                                            D3DFORMAT format, D3DPOOL pool, uint32_t filter, uint32_t,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* info, void*, Texture** texture) {
  if (!device || !texture || FormatBytes(format) == 0 || colorKey != 0 ||
      (mipLevels != 1 && mipLevels != 0 && mipLevels != D3DX_DEFAULT))
    return D3DERR_INVALIDCALL;
  // Only the image's own size is accepted, asked for by D3DX_DEFAULT or 0; there is no scaling
  // here.
  if ((width != D3DX_DEFAULT && width != 0) || (height != D3DX_DEFAULT && height != 0)) return D3DERR_INVALIDCALL;
  gfx::DecodedImage image;
  if (!gfx::DecodeImage(data, size, image)) return D3DXERR_INVALIDDATA;
  Texture* made = nullptr;
  HRESULT hr = device->CreateTexture(image.width, image.height, 1, usage, format, pool, &made);
  if (FAILED(hr)) return hr;
  D3DLOCKED_RECT locked{};
  hr = made->LockRect(0, &locked, nullptr, 0);
  if (FAILED(hr)) {
    made->Release();
    return hr;
  }
  // Dithering needs both the flag and a two-byte format; 32-bit targets ignore the flag.
  const bool dither = (filter & D3DX_FILTER_DITHER) != 0 && FormatBytes(format) == 2;
  gfx::ConvertPixels(image.argb.data(), image.width, image.height, format, dither,
                     static_cast<uint8_t*>(locked.pBits));
  made->UnlockRect(0);
  if (info) {
    // Reports what the file held, not the format asked for: the alpha variant appears only if the
    // image has alpha.
    const D3DFORMAT fileFormat = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    *info = D3DXIMAGE_INFO{image.width, image.height, 1, 1, fileFormat, 3, image.fileFormat};
  }
  *texture = made;
  return S_OK;
}

HRESULT D3DXLoadSurfaceFromSurface(Surface* dest, const void*, const RECT* destRect, Surface* source, const void*,
                                   const RECT* sourceRect, uint32_t filter, D3DCOLOR) {
  if (!dest || !source) return D3DERR_INVALIDCALL;
  Device* device = nullptr;
  // GetDevice hands out a counted reference, which is given back after the copy.
  if (FAILED(dest->GetDevice(&device))) return D3DERR_INVALIDCALL;
  // Only NONE and POINT map to point sampling; any other filter value becomes linear.
  const uint32_t texFilter = filter == D3DX_FILTER_NONE || filter == D3DX_FILTER_POINT ? D3DTEXF_POINT : D3DTEXF_LINEAR;
  const HRESULT hr = device->StretchRect(source, sourceRect, dest, destRect, texFilter);
  device->Release();
  return hr;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
  const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  if (length == 0.0f) {
    *out = D3DXVECTOR3();
  } else {
    // The result is complete before out is written, so out may be v itself, as D3DXMatrixLookAtLH
    // relies on.
    const D3DXVECTOR3 r(v->x / length, v->y / length, v->z / length);
    *out = r;
  }
  return out;
}

}  // namespace plat
