// The texture and X-file slot tables.
#include <new>

#include "core/Log.h"
#include "graphics/CFontTexture.h"
#include "graphics/CGraphic.h"
#include "graphics/CMovieTexture.h"
#include "graphics/CRendTexture.h"
#include "graphics/CTextureBase.h"
#include "graphics/CXFile.h"

namespace {

// Callers must pass this check before indexing, since the tables are indexed without any check of
// their own.
bool InTextureTable(int slot) { return slot >= 0 && slot < TEXTURE_SLOT_COUNT; }
bool InXFileTable(int slot) { return slot >= 0 && slot < XFILE_SLOT_COUNT; }

}  // namespace

// An index out of range and an empty slot both give nullptr, so callers need one test. The table
// keeps ownership of the object.
CTextureBase* CGraphic::TextureAt(int slot) const {
  return InTextureTable(slot) ? textureSlots[slot].get() : nullptr;
}

bool CGraphic::CreateTextureObject(int slot) {
  WriteLogF("テクスチャオブジェクト%dの作成を試みます", slot);
  if (!InTextureTable(slot)) {
    WriteLogF("テクスチャオブジェクト%dの作成に失敗しました", slot);
    return false;
  }
  // The font slots differ only in the size handed to the constructor, 13 or 19, and return before
  // the shared creation path below.
  if (slot == TEX_FONT13 || slot == TEX_FONT19) {
    textureSlots[slot].reset(new CFontTexture(this, slot == TEX_FONT13 ? 13 : 19));
    return true;
  }
  CTextureBase* object;
  if (slot == TEX_MOVTEX)
    object = new (std::nothrow) CMovieTexture(this);
  else if (slot == TEX_RENDTEX)
    object = new (std::nothrow) CRendTexture(this);
  else
    object = new (std::nothrow) CTexture(this);
  // A null here means memory ran out. The movie and render-target constructors end the process
  // themselves when their device objects cannot be made. The slot still holds its former object.
  if (!object) {
    WriteLogF("テクスチャオブジェクト%dの作成に失敗しました", slot);
    return false;
  }
  WriteLogF("テクスチャオブジェクト%dの作成に成功しました", slot);
  // The new object is complete before the former one is destroyed, so both exist for a moment when
  // a slot is refilled.
  textureSlots[slot].reset(object);
  WriteLogF("テクスチャメモリ残り %d [B]", static_cast<int>(AvailableTextureMem()));
  return true;
}

// On failure *out is left untouched, so the caller must go by the return value.
bool CGraphic::GetTexture(int slot, CTextureBase** out) {
  CTextureBase* object = TextureAt(slot);
  if (!object) {
    WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", slot);
    return false;
  }
  *out = object;
  return true;
}

bool CGraphic::ReleaseManagedTextures() {
  // The movie stops first: Stop returns once the presenter thread has left its last frame, so no
  // render draws from the slots emptied next (nor from the meshes the scene change releases after).
  if (CTextureBase* movie = textureSlots[TEX_MOVTEX].get())
    static_cast<CMovieTexture*>(movie)->Stop();
  else
    WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", TEX_MOVTEX);
  for (int slot = 0; slot < TEXTURE_SLOT_COUNT; ++slot) {
    // These five slots outlive a scene change. Pointers obtained earlier to objects in the other
    // slots dangle after this loop.
    if (slot != TEX_MOVTEX && slot != TEX_RENDTEX && slot != TEX_FONT13 && slot != TEX_LOADING &&
        slot != TEX_FONT19)
      textureSlots[slot].reset();
  }
  WriteLogF("マネージテクスチャ解放。テクスチャメモリ残り %d [B]", static_cast<int>(AvailableTextureMem()));
  return true;
}

bool CGraphic::CreateXFile(int slot) {
  // A bad index and a failed allocation both end as null and share one failure path, so the index
  // is known to be valid when the slot is written.
  CXFile* object = InXFileTable(slot) ? new (std::nothrow) CXFile(this) : nullptr;
  if (!object) {
    WriteLogF("XFileオブジェクト %d の作成に失敗しました", slot);
    return false;
  }
  WriteLogF("XFileオブジェクト %d の作成に成功しました", slot);
  xfileSlots[slot].reset(object);
  WriteLogF("テクスチャメモリ残り %d [B]", static_cast<int>(AvailableTextureMem()));
  return true;
}

// A missing object is reported by the result alone, without a log line, and *out keeps its value.
bool CGraphic::GetXFile(int slot, CXFile** out) {
  if (!InXFileTable(slot) || !xfileSlots[slot]) return false;
  *out = xfileSlots[slot].get();
  return true;
}

bool CGraphic::ReleaseXFiles() {
  // Unlike the textures, no slot is spared, so pointers from GetXFile must not be kept across this
  // call.
  for (auto& slot : xfileSlots) slot.reset();
  WriteLogF("マネージXファイル解放。テクスチャメモリ残り %d [B]", static_cast<int>(AvailableTextureMem()));
  return true;
}
