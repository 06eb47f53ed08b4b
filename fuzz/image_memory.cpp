// Feeds arbitrary bytes to the image-from-memory texture loader in the 32-bit and the dithered
// 16-bit texture formats, on the recording device.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/D3DX.h"
#include "platform/gfx/Recording.h"

namespace {

// Members are initialised in the order of their declaration, so recorder must stay above d3d,
// which is created from it. The device follows in the constructor body.
struct Target {
  std::shared_ptr<plat::GfxRecorder> recorder = std::make_shared<plat::GfxRecorder>();
  plat::Direct3D* d3d = plat::CreateRecordingDirect3D(recorder);
  plat::Device* device = nullptr;
  Target() {
    plat::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    pp.BackBufferFormat = plat::D3DFMT_X8R8G8B8;
    d3d->CreateDevice(0, plat::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and kept for all later ones, so the device is created only once per
  // process.
  static Target target;
  for (const auto& [format, filter] : {std::pair{plat::D3DFMT_A8R8G8B8, plat::D3DX_FILTER_TRIANGLE},
                                       std::pair{plat::D3DFMT_A4R4G4B4, plat::D3DX_FILTER_TRIANGLE | plat::D3DX_FILTER_DITHER}}) {
    plat::D3DXIMAGE_INFO info{};
    plat::Texture* texture = nullptr;
    const plat::HRESULT hr = plat::D3DXCreateTextureFromFileInMemoryEx(
        target.device, data, static_cast<uint32_t>(size), plat::D3DX_DEFAULT, plat::D3DX_DEFAULT, 1, 0, format,
        plat::D3DPOOL_MANAGED, filter, plat::D3DX_DEFAULT, 0, &info, nullptr, &texture);
    if (plat::SUCCEEDED(hr)) {
      // Rejecting the bytes is a normal outcome. Reporting success without a texture, or with a
      // zero width or height, is trapped as a failure.
      if (!texture || info.Width == 0 || info.Height == 0) __builtin_trap();
      texture->Release();
    }
  }
  // The recorder outlives the input, so its recorded calls are dropped here instead of piling up.
  target.recorder->ClearCalls();
  return 0;
}
