#pragma once
// Helpers of the device: textures from image files in memory, surface copies, vector math.
#include <cstdint>

#include "platform/gfx/Device.h"

namespace plat {

// Decodes a PNG, JPEG, BMP, TGA or DDS image and makes a texture of it. width/height D3DX_DEFAULT: the image's own
// size (this device has no power-of-two limit). mipLevels 1 or D3DX_DEFAULT, colour key 0 only;
// format A8R8G8B8, X8R8G8B8, A4R4G4B4, R5G6B5 or X1R5G5B5. filter D3DX_FILTER_DITHER dithers 16-bit
// formats. info receives the file's size. D3DXERR_INVALIDDATA for data that is no image.
HRESULT D3DXCreateTextureFromFileInMemoryEx(Device* device, const void* data, uint32_t size, uint32_t width,
                                            uint32_t height, uint32_t mipLevels, uint32_t usage,
                                            D3DFORMAT format, D3DPOOL pool, uint32_t filter, uint32_t mipFilter,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* info, void* palette,
                                            Texture** texture);

// Copies a rectangle of one surface into another (null rects: whole surfaces).
HRESULT D3DXLoadSurfaceFromSurface(Surface* dest, const void* destPalette, const RECT* destRect, Surface* source,
                                   const void* sourcePalette, const RECT* sourceRect, uint32_t filter,
                                   D3DCOLOR colorKey);

struct D3DXVECTOR3 : D3DVECTOR {
  D3DXVECTOR3() : D3DVECTOR{0.0f, 0.0f, 0.0f} {}
  D3DXVECTOR3(float x_, float y_, float z_) : D3DVECTOR{x_, y_, z_} {}
};

// The unit vector of v; a zero vector stays zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);

}  // namespace plat
