#pragma once
// Inside the graphics device: textures and surfaces shared by both device implementations. Pixels
// are kept in memory in the texture's own format; the OpenGL device uploads them when it binds them.
#include <cstdint>
#include <vector>

#include "platform/gfx/Device.h"

namespace plat::gfx {

class TextureImpl : public Texture {
 public:
  // An object handed out holds a reference to its device; the device's own back buffer does not.
  TextureImpl(Device* device, uint32_t width, uint32_t height, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
              bool holdsDevice = true);
  ~TextureImpl() override;

  HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(uint32_t level, Surface** surface) override;
  HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override;
  HRESULT UnlockRect(uint32_t level) override;

  bool IsRenderTarget() const { return (usage & D3DUSAGE_RENDERTARGET) != 0; }
  uint32_t Pitch() const { return width * FormatBytes(format); }

  Device* const device;  // not owned
  const uint32_t width, height, usage;
  const D3DFORMAT format;
  const D3DPOOL pool;
  std::vector<uint8_t> pixels;  // rows top first; empty for render targets
  bool dirty = true;            // pixels changed since the last upload
  uint32_t glName = 0;          // OpenGL texture, made by the OpenGL device
  uint32_t glParams[4] = {~0u, ~0u, ~0u, ~0u};  // sampler values last applied to glName
  bool locked = false;

 private:
  const bool holdsDevice_;
};

// A colour surface (level 0 of a texture, which it keeps alive) or a depth buffer.
class SurfaceImpl : public Surface {
 public:
  explicit SurfaceImpl(TextureImpl* texture);
  SurfaceImpl(Device* device, uint32_t width, uint32_t height, D3DFORMAT format, bool holdsDevice = true);
  ~SurfaceImpl() override;

  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT GetDevice(Device** out) override;

  Device* const device;  // not owned
  TextureImpl* const texture;  // one reference, or null for a depth buffer
  const uint32_t width, height;
  const D3DFORMAT format;
  uint32_t glRenderbuffer = 0;  // depth buffer of the OpenGL device

 private:
  const bool holdsDevice_;
};

// Called when a texture or depth surface goes away, so the device can free what it made for it.
class ResourceOwner {
 public:
  virtual void OnTextureGone(TextureImpl* texture) = 0;
  virtual void OnSurfaceGone(SurfaceImpl* surface) = 0;

 protected:
  ~ResourceOwner() = default;
};

}  // namespace plat::gfx
