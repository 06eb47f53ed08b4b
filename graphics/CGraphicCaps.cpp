// The capability log of the device.
#include <cstdio>

#include "core/Log.h"
#include "graphics/CGraphic.h"
#include "stage/chars/Angles.h"

namespace {

// One row of the capability log. The pointer to member names the word of D3DCAPS9 that holds the
// bit, so a single table can mix bits of several words.
struct CapLine {
  const char* label;
  uint32_t plat::D3DCAPS9::*field;
  uint32_t bit;
  bool required;  // "must be" lines answer あり / なし
};

const char* const DASHES = "－－－－－－－－－－－－－－－－－－－－－－－－";

// Writes one line for one bit. An ordinary row answers 可 or 不可; a row with required set answers あり
// or なし, so a clear D3DPTEXTURECAPS_SQUAREONLY reads なし: no need for square textures.
void LogCap(const plat::D3DCAPS9& caps, const CapLine& line, const char* prefix = "") {
  // line.field is resolved first, then .* fetches that word from caps, and the mask comes last;
  // the inner expression needs no further brackets.
  const bool set = (caps.*line.field & line.bit) != 0;
  const char* answer = line.required ? (set ? "あり" : "なし") : (set ? "可" : "不可");
  WriteLogF("%s%s：\t\t\t%s", prefix, line.label, answer);
}

using C = plat::D3DCAPS9;

// Rows are logged in this order, and the loop in LogDeviceCaps takes its length from the array, so
// a new row needs no other change. The mask must belong to the word named beside it: a DevCaps bit
// tested in RasterCaps would compile and report something unrelated.
const CapLine DEVICE_LINES[] = {
    {"システムメモリテクスチャから非ローカルビデオメモリテクスチャへのブリット", &C::DevCaps,
     plat::D3DDEVCAPS_CANBLTSYSTONONLOCAL, false},
    {"ページフリップ後のレンダリングコマンド挿入", &C::DevCaps, plat::D3DDEVCAPS_CANRENDERAFTERFLIP, false},
    {"システムメモリにある実行バッファ使用", &C::DevCaps, plat::D3DDEVCAPS_EXECUTESYSTEMMEMORY, false},
    {"ビデオメモリにある実行バッファ使用", &C::DevCaps, plat::D3DDEVCAPS_EXECUTEVIDEOMEMORY, false},
    {"シーンのハードウェアラスタ化", &C::DevCaps, plat::D3DDEVCAPS_HWRASTERIZATION, false},
    {"ハードウェアトランスフォーム & ライティング", &C::DevCaps, plat::D3DDEVCAPS_HWTRANSFORMANDLIGHT, false},
    {"ハードウェアラスタ化、トランスフォーム、ライティング、およびシェーディング", &C::DevCaps,
     plat::D3DDEVCAPS_PUREDEVICE, false},
    {"Nパッチ", &C::DevCaps, plat::D3DDEVCAPS_NPATCHES, false},
    {"矩形および三角形パッチ", &C::DevCaps, plat::D3DDEVCAPS_RTPATCHES, false},
    {"独立メモリプールテクスチャ処理", &C::DevCaps, plat::D3DDEVCAPS_SEPARATETEXTUREMEMORIES, false},
    {"非ローカルビデオメモリテクスチャ使用", &C::DevCaps, plat::D3DDEVCAPS_TEXTURENONLOCALVIDMEM, false},
    {"システムメモリ上のテクスチャ使用", &C::DevCaps, plat::D3DDEVCAPS_TEXTURESYSTEMMEMORY, false},
    {"ビデオメモリ上のテクスチャ使用", &C::DevCaps, plat::D3DDEVCAPS_TEXTUREVIDEOMEMORY, false},
    {"トランスフォーム済みライティング済みの頂点のシステムメモリ使用", &C::DevCaps,
     plat::D3DDEVCAPS_TLVERTEXSYSTEMMEMORY, false},
    {"トランスフォーム済みライティング済みの頂点のビデオメモリ使用", &C::DevCaps,
     plat::D3DDEVCAPS_TLVERTEXVIDEOMEMORY, false},
    {"異方性フィルタリング", &C::RasterCaps, plat::D3DPRASTERCAPS_ANISOTROPY, false},
    {"パースペクティブ補完", &C::RasterCaps, plat::D3DPRASTERCAPS_COLORPERSPECTIVE, false},
    {"ディザリング", &C::RasterCaps, plat::D3DPRASTERCAPS_DITHER, false},
    {"古い深度バイアス", &C::RasterCaps, plat::D3DPRASTERCAPS_DEPTHBIAS, false},
    {"範囲ベースフォグ", &C::RasterCaps, plat::D3DPRASTERCAPS_FOGRANGE, false},
    {"参照テーブルフォグ", &C::RasterCaps, plat::D3DPRASTERCAPS_FOGTABLE, false},
    {"バーテックスフォグ", &C::RasterCaps, plat::D3DPRASTERCAPS_FOGVERTEX, false},
    {"LODバイアス", &C::RasterCaps, plat::D3DPRASTERCAPS_MIPMAPLODBIAS, false},
    {"マルチサンプリング切替", &C::RasterCaps, plat::D3DPRASTERCAPS_MULTISAMPLE_TOGGLE, false},
    {"シザーテスト", &C::RasterCaps, plat::D3DPRASTERCAPS_SCISSORTEST, false},
    {"深度バイアス", &C::RasterCaps, plat::D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS, false},
    {"深度バッファリング", &C::RasterCaps, plat::D3DPRASTERCAPS_WBUFFER, false},
    {"Wフォグ", &C::RasterCaps, plat::D3DPRASTERCAPS_WFOG, false},
    {"陰面除去", &C::RasterCaps, plat::D3DPRASTERCAPS_ZBUFFERLESSHSR, false},
    {"Zフォグ", &C::RasterCaps, plat::D3DPRASTERCAPS_ZFOG, false},
    {"Zテスト", &C::RasterCaps, plat::D3DPRASTERCAPS_ZTEST, false},
    {"Zテスト", &C::RasterCaps, plat::D3DPRASTERCAPS_ZTEST, false},
};

// Holds no word of its own, because the same bit is tested once in SrcBlendCaps and once in
// DestBlendCaps.
struct BlendLine {
  const char* label;
  uint32_t bit;
};

// The 14 rows give 28 log lines, one pass for source factors and one for destination factors. The
// first row covers two factors with a single bit.
const BlendLine BLEND_LINES[] = {
    {"D3DBLEND_BLENDFACTORとD3DBLEND_INVBLENDFACTOR", plat::D3DPBLENDCAPS_BLENDFACTOR},
    {"D3DPBLENDCAPS_BOTHINVSRCALPHA", plat::D3DPBLENDCAPS_BOTHINVSRCALPHA},
    {"D3DPBLENDCAPS_BOTHSRCALPHA", plat::D3DPBLENDCAPS_BOTHSRCALPHA},
    {"D3DPBLENDCAPS_DESTALPHA", plat::D3DPBLENDCAPS_DESTALPHA},
    {"D3DPBLENDCAPS_DESTCOLOR", plat::D3DPBLENDCAPS_DESTCOLOR},
    {"D3DPBLENDCAPS_INVDESTALPHA", plat::D3DPBLENDCAPS_INVDESTALPHA},
    {"D3DPBLENDCAPS_INVDESTCOLOR", plat::D3DPBLENDCAPS_INVDESTCOLOR},
    {"D3DPBLENDCAPS_INVSRCALPHA", plat::D3DPBLENDCAPS_INVSRCALPHA},
    {"D3DPBLENDCAPS_INVSRCCOLOR", plat::D3DPBLENDCAPS_INVSRCCOLOR},
    {"D3DPBLENDCAPS_ONE", plat::D3DPBLENDCAPS_ONE},
    {"D3DPBLENDCAPS_SRCALPHA", plat::D3DPBLENDCAPS_SRCALPHA},
    {"D3DPBLENDCAPS_SRCALPHASAT", plat::D3DPBLENDCAPS_SRCALPHASAT},
    {"D3DPBLENDCAPS_SRCCOLOR", plat::D3DPBLENDCAPS_SRCCOLOR},
    {"D3DPBLENDCAPS_ZERO", plat::D3DPBLENDCAPS_ZERO},
};

// Mixes bits of TextureCaps, TextureAddressCaps and Caps2. The rows marked true are restrictions,
// where a set bit means that the hardware demands something, so "possible" would be the wrong
// answer for them.
const CapLine TEXTURE_LINES[] = {
    {"テクスチャのアルファブレンディング", &C::TextureCaps, plat::D3DPTEXTURECAPS_ALPHA, false},
    {"テクスチャパレットのアルファブレンディング", &C::TextureCaps, plat::D3DPTEXTURECAPS_ALPHAPALETTE, false},
    {"ミップマップテクスチャ", &C::TextureCaps, plat::D3DPTEXTURECAPS_MIPMAP, false},
    {"幅と高さが2の累乗でないテクスチャ", &C::TextureCaps, plat::D3DPTEXTURECAPS_NONPOW2CONDITIONAL, false},
    {"パースペクティブ補正", &C::TextureCaps, plat::D3DPTEXTURECAPS_PERSPECTIVE, false},
    {"テクスチャの幅と高さが2の累乗である必要性", &C::TextureCaps, plat::D3DPTEXTURECAPS_POW2, true},
    {"ピクセル単位射影除算", &C::TextureCaps, plat::D3DPTEXTURECAPS_PROJECTED, false},
    {"テクスチャのサイズが正方形である必要性", &C::TextureCaps, plat::D3DPTEXTURECAPS_SQUAREONLY, true},
    {"テクスチャインデックスが補間実行前スケーリングされない", &C::TextureCaps,
     plat::D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE, false},
    {"ボリュームテクスチャ", &C::TextureCaps, plat::D3DPTEXTURECAPS_VOLUMEMAP, false},
    {"ボリュームテクスチャのサイズが2の累乗である必要性", &C::TextureCaps, plat::D3DPTEXTURECAPS_VOLUMEMAP_POW2,
     true},
    {"D3DPTADDRESSCAPS_BORDER", &C::TextureAddressCaps, plat::D3DPTADDRESSCAPS_BORDER, false},
    {"D3DPTADDRESSCAPS_CLAMP", &C::TextureAddressCaps, plat::D3DPTADDRESSCAPS_CLAMP, false},
    {"D3DPTADDRESSCAPS_INDEPENDENTUV", &C::TextureAddressCaps, plat::D3DPTADDRESSCAPS_INDEPENDENTUV, false},
    {"D3DPTADDRESSCAPS_MIRROR", &C::TextureAddressCaps, plat::D3DPTADDRESSCAPS_MIRROR, false},
    {"D3DPTADDRESSCAPS_MIRRORONCE", &C::TextureAddressCaps, plat::D3DPTADDRESSCAPS_MIRRORONCE, false},
    {"D3DPTADDRESSCAPS_WRAP", &C::TextureAddressCaps, plat::D3DPTADDRESSCAPS_WRAP, false},
    {"ガンマコントロール", &C::Caps2, plat::D3DCAPS2_CANCALIBRATEGAMMA, false},
};

}  // namespace

// Needs a created device. Besides logging, it stores the two presentation flags that
// ChooseScreenMode reads. When the capabilities cannot be read, both flags keep their earlier
// values and Create gives up.
bool CGraphic::LogDeviceCaps() {
  plat::D3DCAPS9 caps{};
  if (plat::FAILED(device->GetDeviceCaps(&caps))) {
    WriteLog("なぜかデバイス能力が取得できませんでした。正常動作は見込めません。");
    return false;
  }
  WriteLogF("デバイス能力チェック開始%s", DASHES);
  // The limits are unsigned 32-bit numbers cast to int for %d. A limit above 2147483647 therefore
  // shows as negative: 0xFFFFFFFF would be logged as -1.
  WriteLogF("テクスチャ幅最大値： %d", static_cast<int>(caps.MaxTextureWidth));
  WriteLogF("テクスチャ高さ最大値： %d", static_cast<int>(caps.MaxTextureHeight));
  WriteLogF("ボリュームテクスチャディメンジョン最大値： %d", static_cast<int>(caps.MaxVolumeExtent));
  WriteLogF("正規化した後のテクスチャ座標の整数ビットの最大範囲： %d", static_cast<int>(caps.MaxTextureRepeat));
  WriteLogF("テクスチャアスペクト比最大値： %d", static_cast<int>(caps.MaxTextureAspectRatio));
  WriteLogF("テクスチャステージ ステート最大有効値： %d", static_cast<int>(caps.MaxAnisotropy));
  // The float values are written as their integer part (outside the int range the hardware
  // conversion's INT32_MIN) and in the usual %f form.
  WriteLogF("W ベース最大深度値： %d", TruncToInt32(caps.MaxVertexW));
  WriteLogF("W ベース最大深度値： %d", TruncToInt32(caps.MaxVertexW));
  // Large enough for any float in %f form: the greatest has 39 digits before the point and 6 after
  // it, which makes 48 bytes with a sign and the closing zero.
  char pointSize[64];
  std::snprintf(pointSize, sizeof pointSize, "%f", static_cast<double>(caps.MaxPointSize));
  WriteLogF("ポイントプリミティブ最大サイズ： %s", pointSize);
  WriteLogF("DrawPrimitive最大プリミティブ数： %d", static_cast<int>(caps.MaxPrimitiveCount));
  WriteLogF("バーテックスインデックス最大数： %d", static_cast<int>(caps.MaxVertexIndex));
  WriteLogF("同時データストリーム最大数： %d", static_cast<int>(caps.MaxStreams));
  WriteLogF("同時レンダリングターゲット最大数： %d", static_cast<int>(caps.NumSimultaneousRTs));

  // These two rows stand outside the tables because their answers are also kept in members, not
  // just logged.
  const CapLine immediate{"リフレッシュレート非同期更新", &C::PresentationIntervals,
                          plat::D3DPRESENT_INTERVAL_IMMEDIATE, false};
  const CapLine intervalOne{"リフレッシュレート同期更新", &C::PresentationIntervals, plat::D3DPRESENT_INTERVAL_ONE,
                            false};
  LogCap(caps, immediate);
  // Replaces the assumed 1 with the device's real answer. The mode of the current device was
  // chosen before this, so the value first counts when Recover picks the mode again, and then in
  // full screen alone.
  immediateSupported = (caps.PresentationIntervals & plat::D3DPRESENT_INTERVAL_IMMEDIATE) != 0;
  LogCap(caps, intervalOne);
  // ChooseScreenMode requests D3DPRESENT_INTERVAL_DEFAULT when this is set; that interval waits
  // for the vertical retrace much as INTERVAL_ONE does.
  intervalOneSupported = (caps.PresentationIntervals & plat::D3DPRESENT_INTERVAL_ONE) != 0;
  for (const CapLine& line : DEVICE_LINES) LogCap(caps, line);
  // Each blend row is widened to a temporary CapLine, which lives until LogCap returns. The prefix
  // is needed because both passes print the same labels: one row gives
  // "(SrcBlendCaps)D3DPBLENDCAPS_ONE" here and "(DestBlendCaps)D3DPBLENDCAPS_ONE" in the next
  // loop.
  for (const BlendLine& line : BLEND_LINES) LogCap(caps, {line.label, &C::SrcBlendCaps, line.bit, false}, "(SrcBlendCaps)");
  for (const BlendLine& line : BLEND_LINES)
    LogCap(caps, {line.label, &C::DestBlendCaps, line.bit, false}, "(DestBlendCaps)");
  for (const CapLine& line : TEXTURE_LINES) LogCap(caps, line);
  WriteLogF("デバイス能力チェック終了%s", DASHES);
  // A missing capability does not fail the check: the result is false just when the capabilities
  // could not be read.
  return true;
}
