#include "screens/CStageClearTask.h"

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "sound/CSoundManager.h"
#include "stage/chars/Angles.h"

namespace {

constexpr int32_t STAGE_CLEAR_MUSIC_ENTRY = 30;
constexpr int32_t BANNER_SLOT = 25;
constexpr float BANNER_SCALE = 1.75f;

}  // namespace

CStageClearTask::CStageClearTask(const StageClearParams& params)
    : frames(params.word[2]), bannerRect(Random() % 4 + 1), bannerSlot(BANNER_SLOT), bannerScale(BANNER_SCALE) {}

CStageClearTask::~CStageClearTask() = default;

void CStageClearTask::Move(FrameArgs* args) {
  ++frames;
  if (frames == 1)
    Start(args);
  else if (frames == 2)
    StartMusic(args);
}

void CStageClearTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CStageClearTask::Start(FrameArgs* args) {
  args->controller->EndTasks(PRI_STAGE);
  args->controller->EndTasks(PRI_HUD);
  CSoundManager* sound = args->sound;
  if (sound->musicStream.IsPlaying() && args->status->playbgm) sound->musicStream.Stop();
  sound->OpenStream("sound.dat", STAGE_CLEAR_MUSIC_ENTRY);
}

void CStageClearTask::StartMusic(FrameArgs* args) {
  CSoundManager* sound = args->sound;
  if (sound->soundReady) {
    if (sound->musicStream.IsPlaying() && args->status->playbgm) sound->musicStream.Stop();
    if (args->status->playbgm) sound->musicStream.Play();
  }
  bannerSlot = BANNER_SLOT;
  bannerRect = Random() % 4 + 1;
  bannerScale = BANNER_SCALE;
}
