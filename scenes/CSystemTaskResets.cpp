// The resets of the game status that the sequencer applies when it loads and builds scenes.
#include "core/FrameArgs.h"
#include "scenes/CSystemTask.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "screens/PlayRules.h"

namespace {

// Single-stage play gets no continues and normal play gets them by difficulty; with any other
// playMode the old count stays.
void SetContinues(GameStatus& status) {
  if (status.playMode == static_cast<uint8_t>(PlayMode::SingleStage)) {
    status.continues = 0;
    return;
  }
  if (status.playMode == static_cast<uint8_t>(PlayMode::Normal)) SetNormalContinuesByDifficulty(status);
}

}  // namespace

void CSystemTask::ResetForTitle(FrameArgs* args) {
  GameStatus& status = *args->status;
  status.lives = 0;
  status.score = 0;
  status.stageIndex = 0;
  // Must come before SetContinues, which chooses by playMode; otherwise a return from single-stage
  // play would leave 0 continues.
  status.playMode = static_cast<uint8_t>(PlayMode::Normal);
  SetContinues(status);
  status.fpsAverage = 60.0f;
  status.bombs = 4;
  args->scoreData->ClearCurrentRecord();
  ResetStageState(args);
}

void CSystemTask::SetLivesAndContinues(FrameArgs* args) {
  GameStatus& status = *args->status;
  SetContinues(status);
  SetLivesByDifficulty(status);
}

// Clears what belongs to one stage attempt. Score, lives, bombs and continues are left alone, so
// they survive a stage change.
void CSystemTask::ResetStageState(FrameArgs* args) {
  GameStatus& status = *args->status;
  status.revivalHold = 1;
  status.invincibleCount = 0;
  // Writes the cap straight into familiarEnergy, so the stage starts full: familiar 1 gets 75000.
  // An unknown familiar keeps its old energy.
  FamiliarEnergyCap(status.familiar, status.familiarEnergy);
  status.timelineHold = 0;
  status.blurCount = 0;
  status.slowBulletCount = 0;
  status.frameCount = 0;
  status.systemHold = 0;
  status.playerX = 0;
  status.playerY = 0;
  status.comboCount = 0;
  status.comboTimer = 0;
  status.gemGauge = 0;
  status.fullGaugeMode = 0;
  status.shotsDisabled = 0;
  status.freeze = 0;
}
