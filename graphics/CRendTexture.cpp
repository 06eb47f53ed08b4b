/*
 * Keeps two off-screen targets that change roles each frame, so the previous picture can be
 * blended over the one being drawn. BeginFrame must come first, because DrawPreviousFrame and
 * PresentToBackBuffer both pick their texture by the parity of frameCounter. PresentToBackBuffer
 * closes the frame by returning the device to the back buffer and drawing the current target
 * there. The targets live in the default pool, so they have to be released before a device reset
 * and made again with Create.
 */
#include "graphics/CRendTexture.h"

#include <bit>

#include "core/Log.h"
#include "graphics/BlendMode.h"
#include "graphics/CGraphic.h"
#include "graphics/DrawCommand.h"
#include "graphics/RenderTargetLog.h"
#include "platform/process/Process.h"

using namespace plat;

namespace {

constexpr uint32_t TARGET_WIDTH = 1024;
constexpr uint32_t TARGET_HEIGHT = 512;
constexpr uint32_t SQUARE_TARGET_HEIGHT = 1024;
// The largest depth below 1.0 that the viewport allows: 0.99999.
const float VIEWPORT_MAX_Z = std::bit_cast<float>(0x3F7FFF58u);

}  // namespace

CRendTexture::CRendTexture(CGraphic* owner_) : CTextureBase(owner_) {
  if (!Create()) ExitProcess(1);
}

CRendTexture::~CRendTexture() { ReleaseTargets(); }

bool CRendTexture::Load(std::string, std::string) { return true; }

// A failure partway leaves the objects already made in their members, where ReleaseTargets finds
// them.
bool CRendTexture::Create() {
  Device* device = owner->device;
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  D3DSURFACE_DESC back{};
  if (owner->backBuffer) owner->backBuffer->GetDesc(&back);

  uint32_t height = TARGET_HEIGHT;
  if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) {
    WriteLog("CRendTexture:お使いのビデオカードは正方形テクスチャしかサポートされていません。");
    height = SQUARE_TARGET_HEIGHT;
  }

  // Without a back buffer (a reset that failed) there is no format to make the targets in.
  HRESULT hr = owner->backBuffer ? device->CreateTexture(TARGET_WIDTH, height, 1, D3DUSAGE_RENDERTARGET, back.Format,
                                                         D3DPOOL_DEFAULT, &texture)
                                 : D3DERR_INVALIDCALL;
  imageInfo.Width = TARGET_WIDTH;
  imageInfo.Height = height;
  if (FAILED(hr)) {
    LogRenderTargetFailure("CRendTexture", hr, false);
    return false;
  }
  WriteLog("CRendTexture:レンダターゲットテクスチャ(メイン)の作成に成功しました。");

  hr = device->CreateTexture(TARGET_WIDTH, height, 1, D3DUSAGE_RENDERTARGET, back.Format, D3DPOOL_DEFAULT,
                             &subTexture);
  if (FAILED(hr)) {
    LogRenderTargetFailure("CRendTexture", hr, false);
    return false;
  }
  WriteLog("CRendTexture:レンダターゲットテクスチャ(サブ)の作成に成功しました。");

  // The depth buffer matches the targets in size because Direct3D 9 needs it to be at least as
  // large as the render target in use.
  if (FAILED(device->CreateDepthStencilSurface(TARGET_WIDTH, height, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1,
                                               &depthSurface))) {
    WriteLog("CRendTexture:Zバッファの作成に失敗しました。");
    return false;
  }
  WriteLog("CRendTexture:Zバッファの作成に成功しました。");

  // GetSurfaceLevel adds a reference, so these surfaces are released separately from their
  // textures.
  texture->GetSurfaceLevel(0, &surfaces[0]);
  subTexture->GetSurfaceLevel(0, &surfaces[1]);

  frameCounter = 0;
  rects = {RECT{0, 0, 640, 480}, RECT{0, 480, 640, 960}, RECT{0, 480, 640, 960}};
  viewport = D3DVIEWPORT9{0, 0, 640, 480, 0.0f, VIEWPORT_MAX_Z};
  return true;
}

void CRendTexture::ReleaseTargets() {
  SafeRelease(texture);
  SafeRelease(subTexture);
  SafeRelease(depthSurface);
  SafeRelease(surfaces[0]);
  SafeRelease(surfaces[1]);
}

bool CRendTexture::BeginFrame() {
  Device* device = owner->device;
  ++frameCounter;
  // Counts 1, 2, 3 select the sub, main and sub target in turn.
  device->SetRenderTarget(0, surfaces[frameCounter & 1]);
  // SetRenderTarget resets the viewport to the whole target, so the viewport has to be set after
  // it.
  device->SetViewport(&viewport);
  device->SetDepthStencilSurface(depthSurface);
  return true;
}

bool CRendTexture::DrawPreviousFrame(uint8_t alpha) {
  Device* device = owner->device;
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_NONE);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_NONE);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  // At count 1 the other target has not been drawn yet, so there is nothing to blend. The depth
  // and filter states above are set even then.
  if (frameCounter <= 1) return true;
  // In frame 5 the sub target is being drawn; 4 is even, so the main texture is read. A target is
  // thus not sampled while it is being rendered to.
  DrawTarget(((frameCounter - 1) & 1) == 0 ? texture : subTexture, alpha);
  return true;
}

bool CRendTexture::PresentToBackBuffer() {
  Device* device = owner->device;
  device->SetRenderTarget(0, owner->backBuffer);
  device->SetViewport(&owner->viewport);
  device->SetDepthStencilSurface(owner->depthSurface);
  // This uses the same parity as BeginFrame, and alpha 255 draws the picture at full strength.
  DrawTarget((frameCounter & 1) ? subTexture : texture, 255);
  return true;
}

void CRendTexture::DrawTarget(Texture* target, uint8_t alpha) {
  DrawCommand command{};
  command.kind = DRAW_SPRITE;
  SpritePayload& p = command.sprite;
  // With the 640x480 viewport at the origin the centre is (320, 240).
  p.x = static_cast<float>(viewport.X + viewport.Width / 2);
  p.y = static_cast<float>(viewport.Y + viewport.Height / 2);
  p.z = 0.0f;
  p.scaleX = p.scaleY = p.scaleZ = 1.0f;
  p.rect = rects[0];
  p.blendMode = BLEND_ALPHA;
  p.alpha = alpha;
  p.color = 0xFFFFFFFF;
  DrawSpriteWithTexture(command, target);
}
