#pragma once
// Inside the graphics device: the Direct3D object of the OpenGL device.
#include "platform/gfx/Device.h"

namespace plat::gfx {

class GlDirect3D : public Direct3D {
 public:
  GlDirect3D();
  ~GlDirect3D() override;
  bool Started() const { return started_; }

  HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override;
  HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                          BOOL windowed) override;
  HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
  HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* window, uint32_t flags,
                       D3DPRESENT_PARAMETERS* params, Device** device) override;

  // The capabilities of this device for a largest texture side.
  static D3DCAPS9 Caps(uint32_t maxTextureSize);

 private:
  bool started_ = false;
};

// Null when the video system cannot start.
Direct3D* CreateGlDirect3D();

}  // namespace plat::gfx
