#pragma once
// The run function's per-run objects around one scene sequencer, on the recording graphics
// device and the fake input. The game folder is the current directory (a q7test::ScopedTempDir
// made before the world).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "graphics/CGraphic.h"
#include "platform/gfx/Recording.h"
#include "platform/input/fake/FakeInput.h"
#include "scenes/CSystemTask.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "sound/CSoundManager.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/CStageData.h"

namespace scenetest {

// Installs the recording device, the fake input and recorded message boxes for the world's life.
struct Backends {
  Backends();
  ~Backends();
  std::shared_ptr<plat::GfxRecorder> recorder;
  std::shared_ptr<plat::FakeInputWorld> input;
};

class SceneWorld {
 public:
  // The run function's start values: the title scene, character 2, familiar 1.
  SceneWorld();
  // Waits for a running data-load thread: it works on the objects below.
  ~SceneWorld();

  // One frame as the main loop runs it (move passes, draw pass), once the data-load thread of a
  // load that an earlier frame started has ended.
  void Frame();
  // Frames until the sequencer has built its scene (its state is Run); false after 100 frames.
  bool FrameUntilBuilt();
  // The lines of the current directory's log file since the last call.
  std::vector<std::string> TakeLog();

  Backends backends;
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

 private:
  size_t seenLines_ = 0;
};

}  // namespace scenetest
