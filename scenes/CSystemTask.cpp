/*
 * Runs the life of a scene as a state machine: each Move calls the current state, from Load
 * through WaitLoad and Build to Run, and Run goes back to Load when the scene, the stage or a
 * reload request calls for it. Load clears the old scene on the main thread and starts the load
 * thread, while Draw shows the loading screen until Build is done. loadLock and the end of the
 * thread order the two threads' use of loadList and loadFailure. A failed load ends the process.
 */
#include "scenes/CSystemTask.h"

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Log.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "hud/HudSprite.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/process/Process.h"
#include "scenes/GameStatus.h"
#include "scenes/SceneAssetLists.h"
#include "screens/CPauseTask.h"

namespace {

constexpr int32_t EMBLEM_STEP = 64;

// A task marked dead can still be in the list, so it does not count as present.
bool LiveTaskAt(const CTaskController& controller, int32_t priority) {
  for (const CTaskControlBase* task : controller.tasks)
    if (task->priority == priority && !task->dead) return true;
  return false;
}

// The pause menu needs a key reader to be left again, and never stops a stage-clear tally.
bool PauseMenuCanOpen(const CTaskController& controller) {
  return LiveTaskAt(controller, PRI_KEYREAD) && !LiveTaskAt(controller, PRI_STAGECLEAR);
}

SpriteItem LoadingSprite(uint16_t slot, uint16_t rect, float x, float y, uint8_t layer, int32_t blend, uint8_t alpha) {
  SpriteItem item = HudSprite(slot, rect, x, y);
  item.layer = layer;
  item.blendMode = blend;
  item.alpha = alpha;
  return item;
}

}  // namespace

CSystemTask::CSystemTask(const int32_t*, FrameArgs*) {}

// A state that assigns a new state takes effect at the next Move, not within the same call.
void CSystemTask::Move(FrameArgs* args) { (this->*state)(args); }

void CSystemTask::Draw(FrameArgs* args) {
  if (!loading) return;
  // Adds as unsigned so that overflow wraps. At 64 of 4096 units per draw the emblem turns once in
  // 64 draws.
  emblemAngle = static_cast<int32_t>(static_cast<uint32_t>(emblemAngle) + EMBLEM_STEP);
  CDrawCache& cache = *args->drawCache;
  cache.AddSprite(LoadingSprite(TEX_RENDTEX, 0, 320.0f, 240.0f, 5, 6, 255), DRAW_SPRITE);
  cache.AddSprite(LoadingSprite(TEX_LOADING, 1, 560.0f, 456.0f, 7, 1, 255), DRAW_SPRITE);
  SpriteItem emblem = LoadingSprite(TEX_LOADING, 2, 560.0f, 456.0f, 6, 7, 160);
  emblem.scaleX = emblem.scaleY = 0.6f;
  // Once the sum has wrapped to negative values the remainder is negative too but means the same
  // angle: -4032 is equivalent to 64.
  emblem.rotY = static_cast<float>(emblemAngle % 4096);
  emblem.rotZ = 1.0f;
  cache.AddSprite(emblem, DRAW_SPRITE);
}

void CSystemTask::Run(FrameArgs* args) {
  GameStatus& status = *args->status;
  if (status.scene == static_cast<int16_t>(SceneId::Stage) && (args->keyInput->keyWord & KEY_PAUSE) &&
      !status.systemHold && PauseMenuCanOpen(*args->controller))
    args->controller->AddTask(PRI_OVERLAY, new CPauseTask(PauseParams{}, args));
  // Any key ends the demo. Unless systemHold is set, the comparison below sees the changed scene
  // in this same call and schedules the load.
  if (status.scene == static_cast<int16_t>(SceneId::Demo) && args->keyInput->Peek() != 0)
    status.scene = static_cast<int16_t>(SceneId::Title);
  // While held, neither the frame count nor the scene check advances; a scene change made
  // meanwhile is picked up once the hold is cleared.
  if (status.systemHold) return;
  ++status.frameCount;
  // stageIndex matters only where a stage is built, so changing it in another scene causes no
  // reload. reloadRequest rebuilds even the same scene and stage.
  const bool stageScene =
      status.scene == static_cast<int16_t>(SceneId::Stage) || status.scene == static_cast<int16_t>(SceneId::Demo);
  const bool unchanged = status.scene == sceneBuilt && !status.reloadRequest &&
                         (!stageScene || status.stageIndex == static_cast<int32_t>(stageBuilt));
  if (unchanged) return;
  sceneBuilt = status.scene;
  stageBuilt = static_cast<int16_t>(status.stageIndex);
  status.reloadRequest = 0;
  state = &CSystemTask::Load;
}

void CSystemTask::Load(FrameArgs* args) {
  loading = 1;
  CGraphic& graphic = *args->graphic;
  // Comes before the old scene's tasks and textures are removed; Draw puts TEX_RENDTEX at the back
  // of the loading screen.
  graphic.CaptureBackBuffer();
  args->controller->DeleteTaskRange(PRI_KEYREAD, PRI_MAX);
  // Takes the token that the load thread returns after its last command, so the list and the slots
  // are not cleared while that thread is still using them.
  loadLock.Wait(plat::INFINITE);
  loadList.clear();
  graphic.ReleaseManagedTextures();
  graphic.ReleaseXFiles();
  switch (static_cast<SceneId>(args->status->scene)) {
    case SceneId::Title: ResetForTitle(args); break;
    case SceneId::CharacterSelect:
    case SceneId::SingleStageCharacterSelect:
    case SceneId::StageSelect:
      SetLivesAndContinues(args);
      ResetStageState(args);
      break;
    case SceneId::Stage:
    case SceneId::Demo: ResetStageState(args); break;
    default: break;
  }
  AppendSceneAssets(loadList, *args->status);
  // Must be set before the thread starts, because the thread reaches the graphics and data objects
  // through it.
  frameArgs = args;
  if (!loadThread.Start([this] { return DataLoadThreadProc(this); })) {
    WriteLog("データロードスレッドの作成に失敗しました");
    plat::MessageBox(args->app->hwnd, "データロードスレッドの作成に失敗しました", "LOAD", plat::MB_OK);
    plat::ExitProcess(-1);
  }
  state = &CSystemTask::WaitLoad;
}

void CSystemTask::WaitLoad(FrameArgs*) {
  // Polls instead of blocking, so Move returns and the loading screen keeps being drawn.
  if (loadThread.IsRunning()) return;
  loadThread.Join();
  if (loadThread.ExitCode() != 0) ReportLoadFailure();
  state = &CSystemTask::Build;
}

// Blocking counterpart of WaitLoad. It leaves state alone, so a load in progress still passes
// through WaitLoad and Build at later Moves.
void CSystemTask::WaitLoadEnd() {
  loadThread.Join();
  if (loadThread.ExitCode() != 0) ReportLoadFailure();
}

// Call only after Join and a nonzero exit code: Fail has then filled loadFailure, and the load
// thread no longer writes to it.
void CSystemTask::ReportLoadFailure() {
  plat::MessageBox(frameArgs->app->hwnd, loadFailure->text.c_str(), loadFailure->caption.c_str(), plat::MB_OK);
  plat::ExitProcess(-1);
}
