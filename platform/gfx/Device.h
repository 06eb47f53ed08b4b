#pragma once
// The graphics device: a fixed-function, Direct3D-9-shaped interface. Two implementations stand
// behind it: the OpenGL device in the game window and a recording device for tests.
// Objects are reference counted: creators hand out one reference, Release drops it.
#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/gfx/Types.h"

namespace plat {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  uint32_t AddRef() { return ++refs_; }
  uint32_t Release() {
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~RefCounted() = default;

 private:
  std::atomic<uint32_t> refs_{1};
};

class Device;

// A 2D image: a level of a texture, a depth buffer or a back buffer.
class Surface : public RefCounted {
 public:
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
  // The device that made the surface, with one reference added.
  virtual HRESULT GetDevice(Device** device) = 0;
};

// A texture with one level.
class Texture : public RefCounted {
 public:
  virtual HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT GetSurfaceLevel(uint32_t level, Surface** surface) = 0;
  // CPU access to the pixels in the texture's own format, rows top first.
  virtual HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) = 0;
  virtual HRESULT UnlockRect(uint32_t level) = 0;
};

class Direct3D;

class Device : public RefCounted {
 public:
  virtual HRESULT GetDirect3D(Direct3D** d3d) = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
  virtual HRESULT Present() = 0;
  virtual uint32_t GetAvailableTextureMem() = 0;

  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // Clears the viewport rectangle (count 0, rects null) of the render target and depth buffer.
  virtual HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z,
                        uint32_t stencil) = 0;

  virtual HRESULT GetRenderTarget(uint32_t index, Surface** surface) = 0;
  // Also resets the viewport to the whole target.
  virtual HRESULT SetRenderTarget(uint32_t index, Surface* surface) = 0;
  virtual HRESULT GetDepthStencilSurface(Surface** surface) = 0;
  virtual HRESULT SetDepthStencilSurface(Surface* surface) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;

  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
  virtual HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) = 0;
  virtual HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
  virtual HRESULT SetTexture(uint32_t stage, Texture* texture) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) = 0;
  virtual HRESULT SetLight(uint32_t index, const D3DLIGHT9* light) = 0;
  virtual HRESULT LightEnable(uint32_t index, BOOL enable) = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
  // The values states hold now: the last ones set, or the device's initial values.
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) = 0;
  virtual HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) = 0;
  virtual HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) = 0;
  virtual HRESULT GetFVF(uint32_t* fvf) = 0;

  virtual HRESULT SetFVF(uint32_t fvf) = 0;
  // Draws from memory; count is in primitives. The vertices are read before the call returns.
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                  uint32_t stride) = 0;
  virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minVertexIndex, uint32_t numVertices,
                                         uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                         const void* vertices, uint32_t stride) = 0;

  virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                D3DFORMAT format, D3DPOOL pool, Texture** texture) = 0;
  virtual HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                            uint32_t multiSample, uint32_t quality, BOOL discard,
                                            Surface** surface) = 0;
  // Copies a rectangle between surfaces (null rects: whole surfaces); filter D3DTEXF_*.
  virtual HRESULT StretchRect(Surface* source, const RECT* sourceRect, Surface* dest, const RECT* destRect,
                              uint32_t filter) = 0;

  // Reads a rectangle of a colour surface as 0xAARRGGBB pixels, rows top first (tests, captures).
  virtual HRESULT ReadPixels(Surface* surface, const RECT& rect, uint32_t* out) = 0;
};

class Direct3D : public RefCounted {
 public:
  virtual HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                  D3DFORMAT backBufferFormat, BOOL windowed) = 0;
  virtual HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
  // window: the device window (the game window's handle).
  virtual HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* window, uint32_t flags,
                               D3DPRESENT_PARAMETERS* params, Device** device) = 0;
};

// Makes the Direct3D object: the OpenGL one unless a factory is installed. Null on failure.
Direct3D* Direct3DCreate9(uint32_t sdkVersion);
// Installs the maker of Direct3DCreate9 (tests: the recording device); an empty function restores OpenGL.
void SetDirect3DFactory(std::function<Direct3D*()> factory);

// Releases an object held in a pointer and clears the pointer.
template <class T>
void SafeRelease(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}

}  // namespace plat
