/*
 * Holds a D3DX font and sprite as a texture-slot object with no file behind it. The constructor
 * makes both through Create, and the device callbacks pass lost and reset events on to them, which
 * D3DX objects need around a device reset.
 */
#include "graphics/CFontTexture.h"

#include "core/Log.h"
#include "graphics/CGraphic.h"
#include "platform/gfx/Gdi.h"
#include "platform/process/Process.h"

namespace {

constexpr const char* FONT_FACE = "ＭＳ ゴシック";
constexpr uint32_t FONT_WEIGHT = 500;

}  // namespace

CFontTexture::CFontTexture(CGraphic* owner, int32_t points_) : CTextureBase(owner), points(points_) {
  // A failed font or sprite ends the process, so no half-made object reaches a caller.
  if (!Create()) plat::ExitProcess(1);
}

CFontTexture::~CFontTexture() {
  plat::SafeRelease(font);
  plat::SafeRelease(sprite);
}

bool CFontTexture::Load(std::string, std::string) { return true; }

bool CFontTexture::Create() {
  plat::SafeRelease(font);
  plat::SafeRelease(sprite);
  rects.clear();

  plat::HDC dc = plat::GetDC(nullptr);
  const int perInch = plat::GetDeviceCaps(dc, plat::LOGPIXELSY);
  plat::ReleaseDC(nullptr, dc);
  // Points to pixels in integer arithmetic: 13 points at 96 per inch give 13 * 96 / 72 = 17. The
  // minus sign asks for character height rather than cell height.
  const int32_t height = -(points * perInch / 72);

  if (plat::FAILED(plat::D3DXCreateFontA(owner->device, height, 0, FONT_WEIGHT, 1, 0, plat::DEFAULT_CHARSET,
                                         plat::OUT_DEFAULT_PRECIS, plat::DEFAULT_QUALITY, plat::FIXED_PITCH,
                                         FONT_FACE, &font))) {
    font = nullptr;
    WriteLog("CFontTexture:フォントの作成に失敗しました。");
    return false;
  }
  WriteLog("CFontTexture:フォントの作成に成功しました。");
  if (plat::FAILED(plat::D3DXCreateSprite(owner->device, &sprite))) {
    sprite = nullptr;
    WriteLog("CFontTexture:スプライトの作成に失敗しました。");
    return false;
  }
  return true;
}

void CFontTexture::OnLostDevice() {
  if (font) font->OnLostDevice();
  if (sprite) sprite->OnLostDevice();
}

void CFontTexture::OnResetDevice() {
  if (font) font->OnResetDevice();
  if (sprite) sprite->OnResetDevice();
}
