#include "stage/chars/CPlayerRevivalTask.h"

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "screens/CContinueTask.h"
#include "screens/PlayScoreEntry.h"
#include "stage/chars/CPlayerTask.h"
#include "stage/data/CCharacterData.h"

namespace {

// Character definition of each playable character.
constexpr uint16_t PLAYER_DEFINITION[] = {0, 48, 59, 0};
constexpr int32_t CHARACTER_COUNT = 4;

CPlayerTask* MakePlayer(int32_t character, const CharState& record, FrameArgs* args) {
  switch (character) {
    case 0: return new CPlayerTask01(record, args);
    case 1: return new CPlayerTask02(record, args);
    case 2: return new CPlayerTask03(record, args);
    default: return new CPlayerTask04(record, args);
  }
}

// A new player's state: definition and initial type, no hit points, no score value, at rest at
// the start point, where its first frame draws it.
CharState PlayerRecord(const CCharacterData& data, uint16_t charId, float x, float y) {
  CharState record = BuildSpawnRecord(data, charId, x, y, 0, 0.0f, -1.0f, nullptr, true);
  record.hp = 0;
  record.scoreValue = 0;
  return record;
}

}  // namespace

CPlayerRevivalTask::CPlayerRevivalTask(const PlayerRevivalParams& record) : params(record) {}

void CPlayerRevivalTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CPlayerRevivalTask::ResetForLife(FrameArgs* args) {
  GameStatus& status = *args->status;
  status.invincibleCount = 0;
  int32_t cap = 0;
  if (FamiliarEnergyCap(status.familiar, cap)) status.familiarEnergy = cap;
  status.blurCount = 0;
  status.slowBulletCount = 0;
  status.comboCount = 0;
  status.comboTimer = 0;
}

void CPlayerRevivalTask::Move(FrameArgs* args) {
  if (params.player.IsSet()) {
    if (params.player.Dead()) params.player = TaskRef();
    return;
  }
  GameStatus& status = *args->status;
  if (status.revivalHold != 0) return;
  if (status.lives <= 0) {
    GameOver(args);
    return;
  }
  // No class exists for another character: nothing is made and no life is taken.
  if (status.character < 0 || status.character >= CHARACTER_COUNT) return;
  ResetForLife(args);
  --status.lives;
  const CharState record =
      PlayerRecord(*args->charData, PLAYER_DEFINITION[status.character], params.startX, params.startY);
  CPlayerTask* player = MakePlayer(status.character, record, args);
  args->controller->AddTask(PRI_PLAYER, player);
  params.player = TaskRef(player);
}

void CPlayerRevivalTask::GameOver(FrameArgs* args) {
  // The demo's revival ends with it: in the frames until the title is loaded it must not see
  // the requested title as a play to continue.
  if (EndDemoPlay(*args->status)) {
    dead = 1;
    return;
  }
  args->scoreData->SetCurrentRecord(PlayScoreEntry(*args->status));
  args->controller->AddTask(PRI_OVERLAY, new CContinueTask(ContinueParams{}, args));
}
