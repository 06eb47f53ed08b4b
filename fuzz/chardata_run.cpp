// Loads arbitrary bytes as a character data file and runs its first character for a few hundred
// frames. The game-data error is an expected way out; anything the sanitizers see is not.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "fuzz/support/FuzzSupport.h"
#include "graphics/CGraphic.h"
#include "platform/audio/Audio.h"
#include "platform/msgbox/MessageBox.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "sound/CSoundManager.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/CharKind.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/CStageData.h"
#include "stage/data/GameDataError.h"

namespace {

constexpr int FRAMES = 300;

struct GameDataFailure {};

[[noreturn]] void ThrowFailure(const char*, uint64_t) { throw GameDataFailure{}; }

// The objects of the run function that outlive a frame, as the game's main loop has them.
struct Run {
  CApplication app;
  CSoundManager sound{nullptr};
  Ckeyinput keyInput;
  CScoreData scoreData;
  CStageData stageData;
};

// Once: a working directory for the log, boxes recorded instead of shown, no audio output, errors thrown.
Run& Setup() {
  static Run* run = [] {
    fuzz::EnterScratchDirectory("q7fuzz-chardata-");
    plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
    plat::SetHeadlessAudio(22050);
    SetGameDataErrorHandler(ThrowFailure);
    return new Run;
  }();
  return *run;
}

void RunPass(CTaskController& controller, FrameArgs& args, uint8_t move, uint8_t pass2, uint8_t finish) {
  args.doMove = move;
  args.doPass2 = pass2;
  args.doFinish = finish;
  args.doDraw = 0;  // no device: drawing is left out
  controller.ExecuteAll(&args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run& run = Setup();
  CApplication& app = run.app;
  app.quitRequested = 0;
  run.sound.ClearRequests();
  plat::ClearRecordedMessageBoxes();
  CCharacterData chars;
  if (!chars.Parse(std::span<const uint8_t>(data, size)) || chars.definitions.empty()) return 0;
  CTaskController controller;
  CGraphic graphic;
  GameStatus status;
  FrameArgs args;
  args.controller = &controller;
  args.app = &app;
  args.charData = &chars;
  args.graphic = &graphic;
  args.keyInput = &run.keyInput;
  args.sound = &run.sound;
  args.scoreData = &run.scoreData;
  args.stageData = &run.stageData;
  args.status = &status;
  try {
    CCharTask root(BuildSpawnRecord(chars, 0, 320.0f, 240.0f, 0, 0.0f, -1.0f, nullptr, true), &args);
    root.Spawn(&args, 0, 320.0f, 240.0f, 0, 0.0f, -1, -1.0f, nullptr);
    for (int frame = 0; frame < FRAMES && !app.quitRequested && !controller.tasks.empty(); ++frame) {
      RunPass(controller, args, 1, 0, 0);
      RunPass(controller, args, 0, 1, 0);
      RunPass(controller, args, 0, 0, 1);
    }
  } catch (const GameDataFailure&) {
  }
  return 0;
}
