/*
 * Carries one run of the game from start-up through the main loop to the closing of the window.
 * RunGame builds the run's objects as locals and wires them into one FrameArgs, which the task
 * passes receive together with four pass flags. When no window message waits and a frame is due,
 * RunFrame sends the task list through the move, second and draw passes; the draw pass fills the
 * draw cache that CGraphic then renders. Start-up steps that set quitRequested do not return
 * early: the loop is skipped, but the shutdown part still runs.
 */
#include "core/RunGame.h"

#include <algorithm>
#include <mutex>

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Log.h"
#include "core/Priorities.h"
#include "core/SettingsFile.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "graphics/CMovieTexture.h"
#include "graphics/CTextureBase.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/Profile.h"
#include "scenes/CSystemTask.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "sound/CSoundManager.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/CStageData.h"

namespace {

// Sets all four flags together, because the same FrameArgs serves pass after pass and a flag left
// over from the last one would run its step again.
void SetPassFlags(FrameArgs& args, uint8_t move, uint8_t draw, uint8_t pass2, uint8_t finish) {
  args.doMove = move;
  args.doDraw = draw;
  args.doPass2 = pass2;
  args.doFinish = finish;
}

// Creates the object of a slot; false (logged) when the slot is still empty afterwards.
bool CreateSlotObject(CGraphic& graphic, int slot) {
  graphic.CreateTextureObject(slot);
  if (graphic.textureSlots[slot]) return true;
  WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", slot);
  return false;
}

// Reads one option, cut to its top; there is no lower bound.
int32_t ReadOption(const char* key, int defaultValue, int32_t top, const std::string& path) {
  // The value becomes signed before the comparison, so one with the top bit set counts as negative
  // and passes std::min unchanged; with a top of 4, a 9 becomes 4.
  int32_t value = static_cast<int32_t>(plat::GetPrivateProfileInt("env", key, defaultValue, path));
  return std::min(value, top);
}

}  // namespace

void RunMovePasses(FrameArgs& args, CTaskController& controller, const GameStatus& status, uint8_t oddFrame) {
  // The hold is tested first and therefore wins over slowed bullets. In every branch the second
  // pass starts only after the whole move pass, so it sees the positions of tasks that have all
  // moved.
  if (status.systemHold) {
    SetPassFlags(args, 1, 0, 0, 0);
    controller.ExecuteUpTo(&args, PRI_HOLD_LIMIT);
    SetPassFlags(args, 0, 0, 1, 0);
    controller.ExecuteUpTo(&args, PRI_HOLD_LIMIT);
  } else if (status.slowBulletCount > 0) {
    SetPassFlags(args, 1, 0, 0, 0);
    // Skipping one move in two halves the speed of the enemy shots: over frames 0 to 3 they move
    // on 0 and 2 only. The second pass below still includes them on each frame.
    if (oddFrame)
      controller.ExecuteAllExcept(&args, PRI_ENEMY_SHOT);
    else
      controller.ExecuteAll(&args);
    SetPassFlags(args, 0, 0, 1, 0);
    controller.ExecuteAll(&args);
  } else {
    SetPassFlags(args, 1, 0, 0, 0);
    controller.ExecuteAll(&args);
    SetPassFlags(args, 0, 0, 1, 0);
    controller.ExecuteAll(&args);
  }
}

void RunDrawPass(FrameArgs& args, CTaskController& controller) {
  // Draw and finish share a single walk over the tasks, unlike move and second pass, which take
  // one walk each.
  SetPassFlags(args, 0, 1, 0, 1);
  controller.ExecuteAll(&args);
}

void RefillDrawCache(FrameArgs& args, CTaskController& controller, CGraphic& graphic) {
  graphic.renderLock.Enter();
  graphic.drawCache->Clear();
  RunDrawPass(args, controller);
  graphic.renderLock.Leave();
}

void ClearDrawCache(CGraphic& graphic) {
  std::lock_guard guard(graphic.renderLock);
  graphic.drawCache->Clear();
}

void RunFrame(FrameArgs& args, CTaskController& controller, const GameStatus& status, uint8_t oddFrame) {
  CGraphic& graphic = *args.graphic;
  RunMovePasses(args, controller, status, oddFrame);
  RefillDrawCache(args, controller, graphic);
  graphic.afterImageFlags = status.blurCount > 0 ? 1 : 0;
  if (!MoviePlaying(graphic)) {
    // With drawhalf set, an odd frame has moved and filled the cache like any other, so game speed
    // is unchanged; only the picture is dropped.
    if (status.drawhalf && oddFrame)
      ClearDrawCache(graphic);
    else
      graphic.Render();
  }
  args.sound->Update(&args);
  // Checked on frames that skipped Render as well; any non-zero result goes to Recover.
  if (const plat::HRESULT presented = graphic.lastPresentResult; presented != 0) graphic.Recover(presented);
}

bool MoviePlaying(CGraphic& graphic) {
  CTextureBase* texture = graphic.textureSlots[TEX_MOVTEX].get();
  if (!texture) {
    WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", TEX_MOVTEX);
    return false;
  }
  // The cast is unchecked, so the slot TEX_MOVTEX must hold nothing but a CMovieTexture.
  return static_cast<CMovieTexture*>(texture)->playing != 0;
}

void SetRunStartValues(GameStatus& status) {
  status.scene = static_cast<int16_t>(SceneId::Title);
  status.stageIndex = 0;
  status.score = 0;
  status.character = 2;
  status.familiar = 1;
  status.bombs = 4;
  status.continues = 5;
  status.unlockFlags = 0;
}

void ReadGameOptions(GameStatus& status, const std::string& path) {
  status.bglight = ReadOption("bglight", 0, 4, path);
  status.difficulty = ReadOption("difficulty", 0, 2, path);
  status.playbgm = ReadOption("playbgm", 1, 1, path);
  status.playse = ReadOption("playse", 1, 1, path);
  status.drawhalf = ReadOption("drawhalf", 0, 1, path);
  status.effectcut = ReadOption("effectcut", 0, 1, path);
  status.autoslowmove = ReadOption("autoslowmove", 1, 1, path);
}

void LoadGameSounds(CSoundManager& sound) {
  WriteLog("サウンドロード開始");
  // LoadEffect takes the archive entry first and the slot second. Slots 64 to 87 take entries 42
  // to 65, and slots 96 to 115 take entries 66 to 85, so slot numbers have gaps that the entry
  // numbers do not share.
  for (EffectSlot slot = 0; slot <= 22; ++slot) sound.LoadEffect("sound.dat", slot, slot);
  for (EffectSlot slot = 64; slot <= 87; ++slot) sound.LoadEffect("sound.dat", slot - 22, slot);
  for (EffectSlot slot = 96; slot <= 115; ++slot) sound.LoadEffect("sound.dat", slot - 30, slot);
  sound.OpenStream("sound.dat", 23);
  for (EffectSlot slot = 116; slot <= 118; ++slot) sound.LoadEffect("sound2.dat", slot - 116, slot);
  WriteLog("サウンドロード終了");
}

int32_t RunGame(CApplication* app) {
  CGraphic& graphic = *app->graphic;

  CTaskController controller;
  Ckeyinput keyInput;
  CCharacterData charData;
  CStageData stageData;
  GameStatus status;
  ResetGameStatus(status);
  CScoreData scoreData;

  keyInput.Init(app->hwnd);
  CSoundManager sound(&graphic);

  // FrameArgs holds plain pointers to these locals, so it must not be used once RunGame has
  // returned.
  FrameArgs args;
  args.controller = &controller;
  args.app = app;
  args.charData = &charData;
  args.drawCache = graphic.drawCache.get();
  args.graphic = &graphic;
  args.keyInput = &keyInput;
  args.stageData = &stageData;
  args.sound = &sound;
  args.status = &status;
  args.scoreData = &scoreData;

  scoreData.Load("KST2SC.DAT");

  SetRunStartValues(status);

  graphic.Clear();
  graphic.CreateTextureObject(TEX_RENDTEX);
  graphic.CreateTextureObject(TEX_LOADING);
  CTextureBase* loading = graphic.textureSlots[TEX_LOADING].get();
  if (!loading) {
    WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", TEX_LOADING);
    app->quitRequested = 1;
    WriteLog("TEX_LOADINGオブジェクト作成に失敗しました");
    plat::MessageBox(app->hwnd, "TEX_LOADINGオブジェクト作成に失敗しました", "TEXCREATE", plat::MB_OK);
  } else {
    // A picture or rect list that fails to load is only logged and the run goes on; only the
    // missing texture object above ends it.
    if (!loading->Load("loading.png", "pak")) WriteLog("loadingテクスチャのロードに失敗しました");
    if (!loading->LoadRect("loading.rct", "pak")) WriteLog("loading rctのロードに失敗しました");
  }
  // The loop does not stop at the first failure, so each slot that stays empty gets its own log
  // line.
  for (int slot : {TEX_FONT13, TEX_FONT19, TEX_MOVTEX})
    if (!CreateSlotObject(graphic, slot)) app->quitRequested = 1;

  const int32_t systemParams[1] = {0};
  auto* systemTask = new CSystemTask(systemParams, &args);
  controller.AddTask(PRI_SYSTEM, systemTask);
  // The task can be gone by the time the loop ends, so the shutdown asks this reference for it
  // instead of keeping the raw pointer.
  TaskRef sequencer(systemTask);

  // One move and one draw pass, without second pass or finish step, give Render a first picture
  // before the sound load starts.
  SetPassFlags(args, 1, 0, 0, 0);
  controller.ExecuteAll(&args);
  SetPassFlags(args, 0, 1, 0, 0);
  controller.ExecuteAll(&args);
  graphic.Render();

  LoadGameSounds(sound);

  graphic.darkenLevel = 4;

  // The options arrive only here, so the passes above ran with the values that status had before.
  const std::string optionsPath = SettingsFilePath();
  ReadGameOptions(status, optionsPath);

  if (!app->quitRequested) {
    do {
      // Messages go first: a frame runs only when the queue is empty, and each turn handles one
      // message or at most one frame.
      if (plat::PeekMessage(&app->msg, nullptr, 0, 0, plat::PM_REMOVE)) {
        // Leaving before dispatch keeps WM_QUIT in app->msg, so its wParam, the exit code, becomes
        // the result below.
        if (app->msg.message == plat::WM_QUIT) break;
        plat::TranslateMessage(&app->msg);
        plat::DispatchMessage(&app->msg);
      } else if (app->WaitNextFrame()) {
        RunFrame(args, controller, status, app->oddFrame);
      }
    } while (!app->quitRequested);
  }

  int32_t result = static_cast<int32_t>(app->msg.wParam);
  // Only a failed DestroyWindow leaves hwnd set, and it also replaces the message's wParam with 0.
  if (plat::IsWindowEnabled(app->hwnd)) {
    if (plat::DestroyWindow(app->hwnd)) {
      app->hwnd = nullptr;
      WriteLog("DestroyWindowに成功しました。");
    } else {
      WriteLogF("DestroyWindowに失敗しました。エラーコード=%d", static_cast<int>(plat::GetLastError()));
      result = 0;
    }
  } else {
    app->hwnd = nullptr;
    WriteLog("Windowは既に無効なので明示的に破棄しません。");
  }
  // Must come before the return: the wait for the load has to end while the locals behind args
  // still exist.
  if (auto* running = static_cast<CSystemTask*>(sequencer.Get())) running->WaitLoadEnd();
  return result;
}
