/*
 * Holds texture pixels in ordinary memory and gives callers descriptions, locked pixel pointers
 * and surfaces. Lifetimes hang on reference counts: a surface of a texture keeps that texture,
 * while textures and depth surfaces keep the device when holdsDevice is set. On destruction they
 * first report to the device through ResourceOwner. Pixel writes belong between LockRect and
 * UnlockRect, and the unlock marks the texture dirty.
 */
#include "platform/gfx/Resources.h"

namespace plat::gfx {

namespace {
// Null when the device does not implement ResourceOwner; the destructors then skip the notice.
ResourceOwner* OwnerOf(Device* device) { return dynamic_cast<ResourceOwner*>(device); }
}  // namespace

TextureImpl::TextureImpl(Device* device_, uint32_t width_, uint32_t height_, uint32_t usage_, D3DFORMAT format_,
                         D3DPOOL pool_, bool holdsDevice)
    : device(device_), width(width_), height(height_), usage(usage_), format(format_), pool(pool_),
      holdsDevice_(holdsDevice) {
  if (holdsDevice_) device->AddRef();
  // A render target gets no pixel buffer, which is why LockRect refuses one.
  if (!IsRenderTarget()) pixels.assign(static_cast<size_t>(Pitch()) * height, 0);
}

TextureImpl::~TextureImpl() {
  // The notice must come before Release, which may drop the device's last reference.
  if (ResourceOwner* owner = OwnerOf(device)) owner->OnTextureGone(this);
  if (holdsDevice_) device->Release();
}

HRESULT TextureImpl::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
  if (level != 0 || !desc) return D3DERR_INVALIDCALL;
  *desc = D3DSURFACE_DESC{format, 3, usage, pool, 0, 0, width, height};
  return S_OK;
}

HRESULT TextureImpl::GetSurfaceLevel(uint32_t level, Surface** surface) {
  if (level != 0 || !surface) return D3DERR_INVALIDCALL;
  *surface = new SurfaceImpl(this);
  return S_OK;
}

HRESULT TextureImpl::LockRect(uint32_t level, D3DLOCKED_RECT* out, const RECT* rect, uint32_t) {
  if (level != 0 || !out || locked || IsRenderTarget()) return D3DERR_INVALIDCALL;
  uint32_t x = 0, y = 0;
  if (rect) {
    // right and bottom are exclusive, so right == width is accepted; empty rectangles are refused.
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<int32_t>(width) ||
        rect->bottom > static_cast<int32_t>(height) || rect->left >= rect->right || rect->top >= rect->bottom)
      return D3DERR_INVALIDCALL;
    x = static_cast<uint32_t>(rect->left);
    y = static_cast<uint32_t>(rect->top);
  }
  locked = true;
  out->Pitch = static_cast<int32_t>(Pitch());
  // With 2-byte pixels, width 8 and a rectangle at (3,2), the offset is 2 * 16 + 3 * 2 = 38 bytes.
  out->pBits = pixels.data() + static_cast<size_t>(y) * Pitch() + x * FormatBytes(format);
  return S_OK;
}

HRESULT TextureImpl::UnlockRect(uint32_t level) {
  if (level != 0 || !locked) return D3DERR_INVALIDCALL;
  locked = false;
  dirty = true;
  return S_OK;
}

SurfaceImpl::SurfaceImpl(TextureImpl* texture_)
    : device(texture_->device), texture(texture_), width(texture_->width), height(texture_->height),
      format(texture_->format), holdsDevice_(false) {
  texture->AddRef();
}

SurfaceImpl::SurfaceImpl(Device* device_, uint32_t width_, uint32_t height_, D3DFORMAT format_, bool holdsDevice)
    : device(device_), texture(nullptr), width(width_), height(height_), format(format_), holdsDevice_(holdsDevice) {
  if (holdsDevice_) device->AddRef();
}

SurfaceImpl::~SurfaceImpl() {
  // A texture's surface holds no device reference of its own, so it releases only the texture.
  if (texture) {
    texture->Release();
  } else {
    if (ResourceOwner* owner = OwnerOf(device)) owner->OnSurfaceGone(this);
    if (holdsDevice_) device->Release();
  }
}

HRESULT SurfaceImpl::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  const uint32_t usage = texture ? texture->usage : D3DUSAGE_DEPTHSTENCIL;
  const D3DPOOL pool = texture ? texture->pool : D3DPOOL_DEFAULT;
  *desc = D3DSURFACE_DESC{format, 1, usage, pool, 0, 0, width, height};
  return S_OK;
}

HRESULT SurfaceImpl::GetDevice(Device** out) {
  if (!out) return D3DERR_INVALIDCALL;
  // The caller receives a reference and has to release it.
  device->AddRef();
  *out = device;
  return S_OK;
}

}  // namespace plat::gfx
