// The stage's end: stage clear and end of the game.
#include "core/CKeyReadTask.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "screens/CStageClearTask.h"
#include "stage/timeline/CStageTask.h"

void CStageTask::EndPlayForTally(FrameArgs* args) {
  CTaskController* controller = args->controller;
  controller->EndTasks(PRI_OVERLAY);
  controller->EndTasks(PRI_HOLD_LIMIT);
  // The reference is dropped before its layer is ended, so Background() gives nullptr from here
  // on. This task is not ended here; both callers set dead themselves.
  params.background = TaskRef();
  controller->EndTasks(PRI_BACKGROUND);
  controller->EndTaskRange(PRI_SCREEN, PRI_CHARACTER_LIMIT);
  controller->EndTasks(PRI_HITCHECK);
  controller->EndTasks(PRI_KEYREAD);
  controller->AddTask(PRI_STAGECLEAR, new CStageClearTask(StageClearParams{}));
}

void CStageTask::StageClear(FrameArgs* args, StageCommand&) {
  if (EndDemoPlay(*args->status)) {
    // When EndDemoPlay reports true, the tally and the life are skipped and the record just counts
    // as done.
    ++params.nextCommand;
    return;
  }
  // The player in play is ended below; its life is given back.
  args->status->revivalHold = 0;
  ++args->status->lives;
  EndPlayForTally(args);
  ++params.nextCommand;
  dead = 1;
}

void CStageTask::EndOfGame(FrameArgs* args, StageCommand&) {
  // Advanced before the branches, so that each way out leaves this record behind and Move's loop
  // does not run it again.
  ++params.nextCommand;
  if (EndDemoPlay(*args->status)) return;
  switch (static_cast<PlayMode>(args->status->playMode)) {
    case PlayMode::Normal:
      args->status->scene = static_cast<int16_t>(SceneId::Ending);
      break;
    case PlayMode::SingleStage: {
      EndPlayForTally(args);
      const uint32_t keyReadRecord = 0;
      // Added only after EndPlayForTally, which ends the key-read layer and would take this new
      // reader with it.
      args->controller->AddTask(PRI_KEYREAD, new CKeyReadTask(keyReadRecord));
      dead = 1;
      break;
    }
    default:
      break;
  }
}
