/*
 * Walks through a chain of states held in a member pointer, one call per Move. The first spawns
 * the characters and starts the music; a settling time and a wait for cancel then lead to Record,
 * which saves the score data before it asks for the rank. A ranking score gets a name entry task
 * while this one idles; otherwise the next frame goes to the title. The states that wait share one
 * frame counter, which is set back to 0 before each of them begins.
 */
#include "screens/CEndingTask.h"

#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "screens/CNameEntryTask.h"
#include "screens/PlayScoreEntry.h"
#include "screens/PressLatch.h"
#include "screens/SpawnMenuCharacter.h"
#include "sound/CSoundManager.h"
#include "stage/chars/ScriptArith.h"

namespace {

constexpr int32_t ENDING_MUSIC_ENTRY = 39;
constexpr int32_t SETTLE_FRAMES = 32;
constexpr int32_t DECIDE_DELAY = 20;  // decide and cancel count from the 21st frame of a state
constexpr int CANCEL_LATCH = 3;

// The finished-game counter of the progress record each character counts in; -1 for none.
int32_t ClearCounter(int32_t character) {
  // Characters 0 and 2 share counter 5, so their clears add up in one number.
  switch (character) {
    case 0:
    case 2:
      return 5;
    case 1:
      return 4;
    case 3:
      return 6;
    default:
      return -1;
  }
}

}  // namespace

CEndingTask::CEndingTask(const EndingParams& record) : frames(record.words[0]) {}

void CEndingTask::Move(FrameArgs* args) {
  ++frames;
  (this->*state)(args);
}

void CEndingTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CEndingTask::Start(FrameArgs* args) {
  SpawnMenuCharacter(args, 0, 240.0f, 992.0f, 0, 0.0f, -1, -1.0f, nullptr);
  SpawnMenuCharacter(args, 1, 320.0f, 240.0f, 0, 0.0f, -1, -1.0f, nullptr);
  CSoundManager* sound = args->sound;
  sound->OpenStream("sound.dat", ENDING_MUSIC_ENTRY);
  if (sound->soundReady) {
    // Both calls depend on playbgm: with music switched off the stream is opened but neither
    // stopped nor started.
    if (sound->musicStream.IsPlaying() && args->status->playbgm) sound->musicStream.Stop();
    if (args->status->playbgm) sound->musicStream.Play();
  }
  state = &CEndingTask::EnterWait;
}

void CEndingTask::EnterWait(FrameArgs*) {
  for (uint8_t& latch : latches) latch = 0;
  stateFrames = 0;
  state = &CEndingTask::Settle;
}

void CEndingTask::Settle(FrameArgs* args) {
  ++stateFrames;
  // Counts 1 to 32 return here; the 33rd call clears the shots and moves on.
  if (stateFrames <= SETTLE_FRAMES) return;
  args->controller->DeleteTasks(PRI_ENEMY_SHOT);
  args->controller->DeleteTasks(PRI_PLAYER_SHOT);
  stateFrames = 0;
  state = &CEndingTask::WaitCancel;
}

void CEndingTask::WaitCancel(FrameArgs* args) {
  ++stateFrames;
  if (stateFrames <= DECIDE_DELAY) return;
  if (KeyPressed(args->keyInput->keyWord, KEY_SHOT_REAR, latches[CANCEL_LATCH])) state = &CEndingTask::Record;
}

void CEndingTask::Record(FrameArgs* args) {
  const GameStatus& status = *args->status;
  CScoreData* scores = args->scoreData;
  scores->SetCurrentRecord(PlayScoreEntry(status));
  const int32_t counter = ClearCounter(status.character);
  if (counter >= 0) {
    // A counter read from the file may stand at its top: it wraps round.
    int32_t& clears = scores->GetProgressRecord().counters[counter];
    clears = WrapAdd(clears, 1);
  }
  // The counter is raised before this call so that the file holds the clear. The name is not known
  // yet; CNameEntryTask saves again once it has inserted the named record.
  scores->Save("KST2SC.DAT");
  if (scores->GetRankPosition(status.playMode, status.stageIndex) >= 0) {
    state = &CEndingTask::Idle;
    args->controller->AddTask(PRI_OVERLAY, new CNameEntryTask(NameEntryParams{}));
  } else {
    state = &CEndingTask::GoTitle;
  }
}

void CEndingTask::GoTitle(FrameArgs* args) {
  args->status->scene = static_cast<int16_t>(SceneId::Title);
  // There is no systemHold to release here, because this task does not set it.
  dead = 1;
}

// Reached once name entry has been added; that task sets the title scene itself.
void CEndingTask::Idle(FrameArgs*) {}
