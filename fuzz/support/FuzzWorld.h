#pragma once
// The run function's per-run objects on the recording graphics device, the fake input, recorded
// message boxes and silent audio, for the fuzz entry points that play the game's own code. The
// game-data error leaves by GameDataFailure.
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
#include "scenes/CSystemTask.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "sound/CSoundManager.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/CStageData.h"

namespace fuzz {

struct GameDataFailure {};

// The bytes of a file of the sample game folder the build made; empty when it is missing.
std::vector<uint8_t> ReadGameFile(const std::string& name);

class World {
 public:
  // Once per process: enters a scratch directory named from `prefix` and installs the backends.
  static World& Get(const std::string& prefix);

  // A fresh task list and game status for the next input.
  void Restart();
  // Builds the scene that status.scene names, as the sequencer does once its load is done.
  void BuildScene();
  // One frame as the main loop runs it: move passes, draw pass, rendering on the recording device.
  void Frame(uint8_t oddFrame);

  std::shared_ptr<plat::GfxRecorder> recorder;
  CApplication app;
  CGraphic graphic;
  std::unique_ptr<CTaskController> controller;
  Ckeyinput keyInput;
  CCharacterData charData;
  CStageData stageData;
  GameStatus status;
  CScoreData scoreData;
  CSoundManager sound{nullptr};
  FrameArgs args;
  std::unique_ptr<CSystemTask> sequencer;

 private:
  World();
};

}  // namespace fuzz

namespace fuzz {

// Builds the demo scene of stage 1 and runs it until the scene changes or `frames` have passed;
// the game-data error ends the run early.
void PlayDemoScene(World& world, int frames);

}  // namespace fuzz

namespace fuzz {

// The name of the smallest picture of the sample game folder.
std::string SmallestGamePicture();

}  // namespace fuzz
