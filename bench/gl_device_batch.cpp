// Frame time of N textured, alpha-blended 32 x 32 sprites sent to the OpenGL device one
// DrawPrimitiveUP each, with the states a draw routine sends every time, and the OpenGL draw
// calls they became. Prints ms per frame (Present included) for each N.
#include <cstdio>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlTesting.h"

namespace {

using namespace plat;

// Member order and types follow the FVF set in DrawFrame: position with rhw, diffuse colour, one
// texture coordinate pair. The 28 bytes of sizeof(TLVertex) are the stride given to
// DrawPrimitiveUP, so a new or moved member needs a matching FVF change.
struct TLVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};

constexpr int WARM_UP_FRAMES = 10;
constexpr int MEASURED_FRAMES = 100;

void DrawFrame(Device* device, Texture* texture, int sprites, int frame) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device->BeginScene();
  for (int i = 0; i < sprites; ++i) {
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_NONE);
    device->SetTexture(0, texture);
    // The moduli are 640 - 32 and 480 - 32, which keeps the whole sprite inside the back buffer.
    // For sprite 20 in frame 1, x = 743 % 608 = 135 and y = 1062 % 448 = 166.
    const float x = static_cast<float>((i * 37 + frame * 3) % 608);
    const float y = static_cast<float>((i * 53 + frame * 2) % 448);
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels up
    // with pixels one to one. The strip order, top left, top right, bottom left, bottom right,
    // makes two triangles of four vertices.
    const TLVertex quad[4] = {{x - 0.5f, y - 0.5f, 0.81f, 1, 0xFFFFFFFF, 0, 0},
                              {x + 31.5f, y - 0.5f, 0.81f, 1, 0xFFFFFFFF, 1, 0},
                              {x - 0.5f, y + 31.5f, 0.81f, 1, 0xFFFFFFFF, 0, 1},
                              {x + 31.5f, y + 31.5f, 0.81f, 1, 0xFFFFFFFF, 1, 1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
  }
  device->EndScene();
  device->Present();
}

}  // namespace

int main() {
  Direct3D* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) {
    std::fprintf(stderr, "no video system\n");
    return 1;
  }
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 640;
  pp.BackBufferHeight = 480;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.Windowed = 1;
  pp.EnableAutoDepthStencil = 1;
  pp.AutoDepthStencilFormat = D3DFMT_D16;
  // Present must not wait for the vertical retrace, or the display's refresh rate would set the
  // measured time.
  pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  Device* device = nullptr;
  if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device))) {
    std::fprintf(stderr, "no OpenGL device\n");
    return 1;
  }
  Texture* texture = nullptr;
  device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
  D3DLOCKED_RECT locked{};
  texture->LockRect(0, &locked, nullptr, 0);
  // Both alpha values, 0xC0 and 0x60, lie between clear and opaque, so the blend mixes with what
  // is already drawn.
  for (int i = 0; i < 32 * 32; ++i) static_cast<uint32_t*>(locked.pBits)[i] = (i % 3 ? 0xC0u : 0x60u) << 24 | 0x40A0E0;
  texture->UnlockRect(0);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_LIGHTING, 0);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);

  std::printf("sprites  ms/frame  GL draws/frame\n");
  for (int sprites : {500, 2000, 5000}) {
    for (int f = 0; f < WARM_UP_FRAMES; ++f) DrawFrame(device, texture, sprites, f);
    // Read after the warm-up, so that the difference below covers just the measured frames.
    const uint64_t draws = gfx::GlDrawCalls(device);
    const uint32_t start = TimeGetTime();
    for (int f = 0; f < MEASURED_FRAMES; ++f) DrawFrame(device, texture, sprites, f);
    // The clock counts whole milliseconds; spread over 100 frames, 250 ms elapsed prints as 2.50.
    const uint32_t elapsed = TimeGetTime() - start;
    std::printf("%7d  %8.2f  %14.1f\n", sprites, static_cast<double>(elapsed) / MEASURED_FRAMES,
                static_cast<double>(gfx::GlDrawCalls(device) - draws) / MEASURED_FRAMES);
  }
  texture->Release();
  device->Release();
  d3d->Release();
  return 0;
}
