/*
 * Fetches the movie texture and makes its absence a logged reason to quit.
 */
#include "stage/chars/MovieSlot.h"

#include "core/CApplication.h"
#include "core/FrameArgs.h"
#include "core/Log.h"
#include "graphics/CGraphic.h"
#include "graphics/CMovieTexture.h"
#include "platform/msgbox/MessageBox.h"

CMovieTexture* GetMovieTexture(FrameArgs* args) {
  auto* movie = dynamic_cast<CMovieTexture*>(args->graphic->TextureAt(TEX_MOVTEX));
  // The cast is also null when the slot holds a texture of another type.
  if (movie) return movie;
  WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", TEX_MOVTEX);
  args->app->quitRequested = 1;
  plat::MessageBox(args->app->hwnd, "TEX_MOVTEXオブジェクト作成に失敗しました", "TEXCREATE", plat::MB_OK);
  return nullptr;
}
