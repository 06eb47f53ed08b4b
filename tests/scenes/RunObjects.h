#pragma once
// The run function's per-run objects around one scene sequencer, with the frame record wired to
// them, on whatever graphics device and input the platform has installed. Header only, for the
// scene tests' world and the stage benchmark.
#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/RunGame.h"
#include "core/Priorities.h"
#include "graphics/CGraphic.h"
#include "scenes/CSystemTask.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "sound/CSoundManager.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/CStageData.h"

namespace scenetest {

struct RunObjects {
  // The run function's start values: the title scene, character 2, familiar 1.
  RunObjects() {
    created = graphic.Create(nullptr, 640, 480, 32, 0, false, 32) && keyInput.Init(nullptr);
    ResetGameStatus(status);
    args.controller = &controller;
    args.app = &app;
    args.charData = &charData;
    args.drawCache = graphic.drawCache.get();
    args.graphic = &graphic;
    args.keyInput = &keyInput;
    args.stageData = &stageData;
    args.status = &status;
    args.scoreData = &scoreData;
    args.sound = &sound;
    SetRunStartValues(status);
    graphic.CreateTextureObject(TEX_RENDTEX);
    graphic.CreateTextureObject(TEX_LOADING);
    const int32_t params[1] = {0};
    sequencer = new CSystemTask(params, &args);
    controller.AddTask(PRI_SYSTEM, sequencer);
  }
  // Waits for a running data-load thread: it works on the objects below.
  ~RunObjects() { sequencer->WaitLoadEnd(); }
  RunObjects(const RunObjects&) = delete;
  RunObjects& operator=(const RunObjects&) = delete;

  bool created = false;  // the graphics device and the input
  CApplication app;
  CGraphic graphic;
  CTaskController controller;
  Ckeyinput keyInput;
  CCharacterData charData;
  CStageData stageData;
  GameStatus status;
  CScoreData scoreData;
  CSoundManager sound{&graphic};
  FrameArgs args;
  CSystemTask* sequencer = nullptr;
};

}  // namespace scenetest
