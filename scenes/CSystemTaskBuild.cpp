// The scene sequencer's build step: the tasks of each scene.
#include <bit>

#include "core/CKeyReadReplayTask.h"
#include "core/CKeyReadTask.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CGraphic.h"
#include "hud/CComboBar.h"
#include "hud/CExtendTask.h"
#include "hud/CFps.h"
#include "hud/CStatusFrame.h"
#include "hud/CZankiTask.h"
#include "scenes/CSystemTask.h"
#include "scenes/GameStatus.h"
#include "screens/CChrSelectATask.h"
#include "screens/CEndingTask.h"
#include "screens/CStageSelectTask.h"
#include "screens/CTitleTask.h"
#include "stage/chars/CGemGenarateSysTask.h"
#include "stage/chars/CHitCheckTask.h"
#include "stage/chars/CPlayerRevivalTask.h"
#include "stage/timeline/CStageTask.h"

namespace {

// Keeps the bits of the float instead of converting its value, for parameter blocks made of 32-bit
// words: 18.0f becomes 0x41900000, not 18.
int32_t FloatWord(float value) { return std::bit_cast<int32_t>(value); }

void AddKeyReader(FrameArgs* args) { args->controller->AddTask(PRI_KEYREAD, new CKeyReadTask(0u)); }

// cancelScene is the scene stored for backing out: the title in normal play, the stage selection
// in single-stage play.
void AddCharacterSelect(FrameArgs* args, uint8_t playMode, SceneId cancelScene) {
  args->status->playMode = playMode;
  ChrSelectAParams block;
  block.cancelScene = static_cast<int32_t>(cancelScene);
  args->controller->AddTask(PRI_SCREEN, new CChrSelectATask(block));
  AddKeyReader(args);
  args->graphic->darkenLevel = 0;
}

}  // namespace

// Runs on the main thread after WaitLoad has joined the load thread, so the new tasks find their
// textures, meshes and data in place. An unknown scene gets no tasks but still reaches Run, which
// waits for the next change.
void CSystemTask::Build(FrameArgs* args) {
  CTaskController& controller = *args->controller;
  GameStatus& status = *args->status;
  switch (static_cast<SceneId>(status.scene)) {
    case SceneId::Title:
      controller.AddTask(PRI_HUD, new CTitleTask(TitleParams{}, args));
      AddKeyReader(args);
      args->graphic->darkenLevel = 0;
      break;
    case SceneId::CharacterSelect:
      AddCharacterSelect(args, static_cast<uint8_t>(PlayMode::Normal), SceneId::Title);
      break;
    case SceneId::SingleStageCharacterSelect:
      AddCharacterSelect(args, static_cast<uint8_t>(PlayMode::SingleStage), SceneId::StageSelect);
      break;
    case SceneId::StageSelect:
      // Set here so that the following character selection, when its Load calls
      // SetLivesAndContinues, already sees single-stage play and sets the continues to 0.
      status.playMode = static_cast<uint8_t>(PlayMode::SingleStage);
      controller.AddTask(PRI_SCREEN, new CStageSelectTask(StageSelectParams{}));
      AddKeyReader(args);
      break;
    case SceneId::Ending:
      controller.AddTask(PRI_SCREEN, new CEndingTask(EndingParams{}));
      AddKeyReader(args);
      break;
    case SceneId::Stage:
      // Lives and continues are not set here, unlike in the demo: they come from the selection
      // scenes and carry over from one stage to the next.
      ResetStageState(args);
      BuildStageSet(args, false);
      break;
    case SceneId::Demo:
      // The demo can start without a selection scene, so it sets its own lives and continues.
      SetLivesAndContinues(args);
      ResetStageState(args);
      BuildStageSet(args, true);
      break;
    default: break;
  }
  // Run compares against these values. The first load starts directly in Load without passing
  // through Run, so this is where they are first recorded.
  sceneBuilt = status.scene;
  stageBuilt = static_cast<int16_t>(status.stageIndex);
  // Ends the loading screen only now that the scene's tasks exist.
  loading = 0;
  state = &CSystemTask::Run;
}

// Adds the tasks that a played stage and the demo share; the two differ only in the key reader.
// ResetStageState has to run first, so that tasks which read the status when constructed see the
// fresh values.
void CSystemTask::BuildStageSet(FrameArgs* args, bool demo) {
  CTaskController& controller = *args->controller;
  controller.AddTask(PRI_STAGE, new CStageTask(StageTaskParams{}, args));
  controller.AddTask(PRI_HITCHECK, new CHitCheckTask());
  controller.AddTask(PRI_HUD, new CStatusFrame(StatusFrameParams{}, args));
  controller.AddTask(PRI_HUD, new CZankiTask(ZankiParams{160.0f, 17.0f, 0, 160.0f, 17.0f}));
  const GemGenerateParams gems{{FloatWord(18.0f), FloatWord(34.0f), 0, FloatWord(18.0f), FloatWord(34.0f)}};
  controller.AddTask(PRI_HUD, new CGemGenarateSysTask(gems, args));
  controller.AddTask(PRI_HUD, new CFps(FpsParams{320.0f, 16.0f, 0, 0, 320.0f, 16.0f}));
  // The replay reader takes the same priority as the live one, so it fills the same place in the
  // task order.
  if (demo)
    controller.AddTask(PRI_KEYREAD, new CKeyReadReplayTask(0u, args));
  else
    AddKeyReader(args);
  controller.AddTask(PRI_HUD, new CPlayerRevivalTask(PlayerRevivalParams{TaskRef(), -192.0f, 320.0f}));
  ComboBarParams combo;
  // Position and home position start out equal, and alpha 0 makes the bar start invisible.
  combo.x = combo.homeX = 128.0f;
  combo.y = combo.homeY = 64.0f;
  combo.spare0 = 162.0f;
  combo.spare1 = 30.0f;
  combo.spare2 = 128.0f;
  combo.spare3 = 14.0f;
  combo.alpha = 0;
  combo.scaleX = combo.scaleY = 1.0f;
  controller.AddTask(PRI_HUD, new CComboBar(combo));
  controller.AddTask(PRI_EXTEND, new CExtendTask(args));
  // Applies the bglight setting to stages only; the title and the character selection set the
  // level back to 0.
  args->graphic->darkenLevel = args->status->bglight;
}
