/*
 * Turns the result code of a failed render-target creation into one log line, staying silent for
 * unlisted codes, success included, unless otherCodes is set.
 */
#include "graphics/RenderTargetLog.h"

#include "core/Log.h"

using namespace plat;

void LogRenderTargetFailure(const char* owner, HRESULT hr, bool otherCodes) {
  if (hr == E_OUTOFMEMORY) {
    WriteLogF("%s:レンダターゲットテクスチャの作成に失敗しました。メモリが足りません", owner);
  } else if (hr == D3DERR_OUTOFVIDEOMEMORY) {
    WriteLogF("%s:レンダターゲットテクスチャの作成に失敗しました。テクスチャメモリが足りません", owner);
  } else if (hr == D3DERR_INVALIDCALL) {
    WriteLogF("%s:レンダターゲットテクスチャの作成に失敗しました。メソッドが無効です", owner);
  } else if (otherCodes) {
    WriteLogF("%s:レンダターゲットテクスチャの作成に失敗しました。エラーコード=%d", owner, hr);
  }
}
