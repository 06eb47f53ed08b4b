/*
 * Works through the sequencer's load list on its own thread, one command at a time, and stops at
 * the first failure. Execute picks the loader by kind; a loader that fails goes through Fail,
 * which logs and stores the message for the main thread, since this thread shows no boxes itself.
 * The main thread must leave the list and the slots alone until the thread has returned the load
 * lock or ended.
 */
#include "scenes/DataLoadThread.h"

#include <initializer_list>

#include "core/FrameArgs.h"
#include "core/Log.h"
#include "graphics/CGraphic.h"
#include "graphics/CMovieTexture.h"
#include "graphics/CTextureBase.h"
#include "graphics/CXFile.h"
#include "platform/gfx/Context.h"
#include "scenes/CSystemTask.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/CStageData.h"

namespace {

constexpr const char* LOAD_FAILED_TEXT = "データロードに失敗しました";

// Writes the log lines and posts the message box for the main thread; always false.
bool Fail(CSystemTask* task, std::initializer_list<const char*> lines, const std::string& text,
          const std::string& caption) {
  // Logged here, in the given order; only the box is left to the main thread.
  for (const char* line : lines) WriteLog(line);
  // Stored before the thread ends, so the main thread can read it after Join without a lock of its
  // own.
  task->loadFailure = LoadFailure{text, caption};
  return false;
}

bool LoadTexture(CSystemTask* task, CGraphic& graphic, const loadstruct& command) {
  CTextureBase* texture = nullptr;
  // An object already in the slot is reused. Otherwise one is created and looked up again, and
  // only the second miss counts as a failure.
  if (!graphic.GetTexture(command.slot, &texture)) {
    graphic.CreateTextureObject(command.slot);
    if (!graphic.GetTexture(command.slot, &texture))
      return Fail(task, {"LOAD_TEXTURE:マネージテクスチャが何故か作成できませんでした。"}, LOAD_FAILED_TEXT,
                  "TEXCREATE");
  }
  // The cast relies on CreateTextureObject making a CMovieTexture for this slot. The movie is
  // opened by file name alone, while its rectangles come from the pack.
  if (command.slot == TEX_MOVTEX) {
    if (!static_cast<CMovieTexture*>(texture)->Open(command.file))
      return Fail(task, {"TEX_MOVTEX:マネージテクスチャが何故かロードできませんでした。"}, LOAD_FAILED_TEXT,
                  command.file);
    if (!texture->LoadRect(command.rect, command.pack))
      return Fail(task, {"TEX_MOVTEX:マネージテクスチャRECTが何故かロードできませんでした。"}, LOAD_FAILED_TEXT,
                  command.rect);
    return true;
  }
  // This slot needs only the object to exist; nothing is read from a file.
  if (command.slot == TEX_RENDTEX) return true;
  if (!texture->Load(command.file, command.pack))
    return Fail(task, {"default:マネージテクスチャが何故かロードできませんでした。"}, LOAD_FAILED_TEXT, command.file);
  // An empty name means the texture has no rectangle list, which is no error.
  if (!command.rect.empty() && !texture->LoadRect(command.rect, command.pack))
    return Fail(task, {"default:マネージテクスチャRECTが何故かロードできませんでした。"}, LOAD_FAILED_TEXT, "RENDTEX");
  return true;
}

bool LoadXFile(CSystemTask* task, CGraphic& graphic, const loadstruct& command) {
  CXFile* xfile = nullptr;
  if (!graphic.GetXFile(command.slot, &xfile)) {
    graphic.CreateXFile(command.slot);
    if (!graphic.GetXFile(command.slot, &xfile))
      return Fail(task, {"LOAD_XFILE:マネージXFILEが何故か作成できませんでした。"}, "クラス作成に失敗しました",
                  command.file);
  }
  // GTK belongs to the main thread: the loader's boxes are handed on to it.
  const plat::HRESULT hr =
      xfile->Load(command.file, command.pack, [task](const std::string& text, const std::string& caption) {
        task->loaderBoxes.push_back(LoadFailure{text, caption});
      });
  // Only the result decides: boxes the loader raised do not make a successful load fail. In the
  // failures below the file name is the text and the error the caption.
  if (hr == plat::S_OK) return true;
  if (hr == plat::E_OUTOFMEMORY)
    return Fail(task, {"LOAD_XFILE:E_OUTOFMEMORYエラーです。"}, command.file, "E_OUTOFMEMORY");
  if (hr == plat::D3DERR_INVALIDCALL)
    return Fail(task, {"LOAD_XFILE:D3DERR_INVALIDCALLエラーです。"}, command.file, "D3DERR_INVALIDCALL");
  return Fail(task, {"LOAD_XFILE:想定外エラーです。", "↓がロードできません。", command.file.c_str()}, command.file,
              "error");
}

bool Execute(CSystemTask* task, const loadstruct& command) {
  FrameArgs& args = *task->frameArgs;
  switch (static_cast<LoadKind>(command.kind)) {
    case LoadKind::Texture: return LoadTexture(task, *args.graphic, command);
    case LoadKind::XFile: return LoadXFile(task, *args.graphic, command);
    case LoadKind::CharacterData:
      if (!args.charData->Load(command.file, command.pack))
        return Fail(task, {"LOAD_CHRDATA:キャラデータがロードできませんでした。"}, LOAD_FAILED_TEXT, command.file);
      return true;
    case LoadKind::StageData:
      if (!args.stageData->Load(command.file, command.pack))
        return Fail(task, {"LOAD_STAGEDATA:ステージデータがロードできませんでした。"}, LOAD_FAILED_TEXT, command.file);
      return true;
    // An unknown kind counts as done, so the list goes on.
    default: return true;
  }
}

}  // namespace

uint32_t DataLoadThreadProc(CSystemTask* task) {
  // Leaves the processor to the main thread, which animates the loading screen meanwhile.
  plat::Thread::SetCurrentBelowNormalPriority();
  // Starts as true so that an empty list, as for an unknown scene, counts as a successful load.
  bool loaded = true;
  for (const auto& command : task->loadList) {
    loaded = Execute(task, *command);
    if (!loaded) break;
  }
  // The main thread draws next; this thread is done with the device.
  plat::LetGoOfContext(task->frameArgs->graphic->device);
  // Returns without giving the load lock back; the main thread ends the process on this exit code,
  // so no later Load waits for it.
  if (!loaded) return LOAD_FAILED;
  // Comes after the last use of the list and the device, because a waiting Load may clear both as
  // soon as the lock is free.
  task->loadLock.Set();
  return 0;
}
