// The frame render, the darken overlay and the capture of the last frame for the loading screen.
#include <bit>
#include <mutex>

#include "core/Log.h"
#include "graphics/BlendMode.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "graphics/CRendTexture.h"
#include "graphics/SpriteVertex.h"
#include "platform/gfx/D3DX.h"

using namespace plat;

namespace {

// 0.99999: just in front of the far plane.
const float OVERLAY_Z = std::bit_cast<float>(0x3F7FFF58u);

// Black at alpha 0x20 x (5 - level) for levels 1 to 4; 0 for no overlay.
uint32_t DarkenColor(int32_t level) {
  if (level < 1 || level > 4) return 0;
  return static_cast<uint32_t>(0x20 * (5 - level)) << 24;
}

}  // namespace

bool CGraphic::Render() {
  device->SetRenderTarget(0, backBuffer);
  device->SetFVF(SPRITE_FVF);
  device->BeginScene();

  CTextureBase* slot = TextureAt(TEX_RENDTEX);
  if (!slot) {
    WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", TEX_RENDTEX);
    CreateTextureObject(TEX_RENDTEX);
    slot = TextureAt(TEX_RENDTEX);
    if (!slot) WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", TEX_RENDTEX);
  }
  // Without a render texture the frame goes straight to the back buffer.
  CRendTexture* rendTexture = dynamic_cast<CRendTexture*>(slot);
  const bool afterImage = rendTexture && blurUnuse == 0 && (afterImageFlags & 1) != 0;
  if (afterImage) {
    rendTexture->BeginFrame();
  } else if (rendTexture) {
    rendTexture->frameCounter = 0;
  }

  {
    std::lock_guard guard(renderLock);
    Clear();
    drawCache->Flush(0);
    if (const uint32_t overlay = DarkenColor(darkenLevel)) {
      SetRenderMode(RENDER_2D, COLOROP_TEXTURE);
      DrawFullScreenQuad(overlay, BLEND_ALPHA);
    }
    for (int layer = 1; layer < DRAW_LAYER_COUNT; ++layer) drawCache->Flush(layer);
    // The copies of the after-image start from the plain 2D states, untinted.
    if (afterImage) SetRenderMode(RENDER_2D, COLOROP_TEXTURE);
  }

  if (afterImage) {
    rendTexture->DrawPreviousFrame(128);
    rendTexture->PresentToBackBuffer();
    // The copies changed depth and filter states behind the mode cache.
    std::lock_guard guard(renderLock);
    renderModeCache = NO_RENDER_MODE;
  }

  device->EndScene();
  const HRESULT hr = device->Present();
  if (FAILED(hr)) {
    lastPresentResult = hr;
    return false;
  }
  lastPresentResult = 0;
  return true;
}

void CGraphic::DrawFullScreenQuad(uint32_t color, int blendMode) {
  device->SetFVF(OUTLINE_FVF);
  SetBlendStates(device, blendMode, OpaqueVariant::FactorsOneZero);
  device->SetTexture(0, nullptr);
  const OutlineVertex quad[4] = {
      {0.0f, 0.0f, OVERLAY_Z, 1.0f, color},
      {0.0f, 480.0f, OVERLAY_Z, 1.0f, color},
      {640.0f, 0.0f, OVERLAY_Z, 1.0f, color},
      {640.0f, 480.0f, OVERLAY_Z, 1.0f, color},
  };
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(OutlineVertex));
}

bool CGraphic::CaptureBackBuffer() {
  CRendTexture* rendTexture = dynamic_cast<CRendTexture*>(TextureAt(TEX_RENDTEX));
  if (!rendTexture) {
    WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", TEX_RENDTEX);
    return false;
  }
  // After a failed reset there is no back buffer to capture.
  if (!backBuffer) return false;
  D3DSURFACE_DESC back{};
  backBuffer->GetDesc(&back);
  const RECT rect{0, 0, static_cast<int32_t>(back.Width), static_cast<int32_t>(back.Height)};
  Surface* target = nullptr;
  if (!rendTexture->texture || FAILED(rendTexture->texture->GetSurfaceLevel(0, &target))) return false;
  D3DSURFACE_DESC desc{};
  target->GetDesc(&desc);
  bool copied = false;
  if (desc.Width >= back.Width && desc.Height >= back.Height) {
    copied = SUCCEEDED(D3DXLoadSurfaceFromSurface(target, nullptr, &rect, backBuffer, nullptr, &rect,
                                                  D3DX_FILTER_LINEAR, 0));
  }
  target->Release();
  return copied;
}
