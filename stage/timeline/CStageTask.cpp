/*
 * Steps through the stage's records and runs those due at the current frame, through a table of
 * handlers indexed by command number. Move takes the records strictly in order, and each handler
 * but Halt advances nextCommand itself; one that did not would be run again at once. The spawning
 * commands end in CreateCharacter, which builds the character's state and chooses its class and
 * its priority layer.
 */
#include "stage/timeline/CStageTask.h"

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "stage/background/CBgTask.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/CEnemyBulletTask.h"
#include "stage/chars/CLaserTask.h"
#include "stage/chars/CPlayerBulletTask.h"
#include "stage/chars/CharKind.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/CStageData.h"
#include "stage/data/GameDataError.h"

// The position is the command number, so the order must match StageCommandId: entry 9 is
// HoldTimeline. A new command needs the enum value, a higher count and an entry here; a missing
// entry would be a null pointer that Move calls.
const std::array<CStageTask::CommandHandler, STAGE_COMMAND_COUNT> CStageTask::commandTable = {
    &CStageTask::Halt,
    &CStageTask::CreateBackground,
    &CStageTask::AddBgObject,
    &CStageTask::SpawnCharacter,
    &CStageTask::HoldRevival,
    &CStageTask::ReleaseRevival,
    &CStageTask::MoveCamera,
    &CStageTask::PlayMusic,
    &CStageTask::StopMusic,
    &CStageTask::HoldTimeline,
    &CStageTask::ReleaseTimeline,
    &CStageTask::OpenMusic,
    &CStageTask::GoToTitle,
    &CStageTask::EndBackground,
    &CStageTask::RemoveBgObject,
    &CStageTask::SetBgObjectAngles,
    &CStageTask::SetBgObjectPair,
    &CStageTask::SetBgObjectAlpha,
    &CStageTask::FadeBgObject,
    &CStageTask::SetFogRange,
    &CStageTask::SpawnCharacterOnce,
    &CStageTask::StageClear,
    &CStageTask::SetMusicFadeStep,
    &CStageTask::EventMessage,
    &CStageTask::DisableShots,
    &CStageTask::EnableShots,
    &CStageTask::SetFrame,
    &CStageTask::AddFrame,
    &CStageTask::SignalCharacters,
    &CStageTask::SetFogColor,
    &CStageTask::FlushCamera,
    &CStageTask::EndOfGame,
};

// frame and nextCommand keep the block's values, so a timeline can start partway through.
CStageTask::CStageTask(const StageTaskParams& block, FrameArgs*) : params(block) {
  params.background = TaskRef();
  SeedRandom(1);
}

CStageTask::~CStageTask() = default;

CBgTask* CStageTask::Background() const { return static_cast<CBgTask*>(params.background.Get()); }

void CStageTask::Move(FrameArgs* args) {
  // A held timeline does not count frames either, so it resumes at the frame where it stopped.
  if (args->status->timelineHold > 0) return;
  CStageData& timeline = *args->stageData;
  // Fixed for the whole loop: after a SetFrame to 100 at frame 50, further records of frame 50
  // still run, and the increment at the end makes the next Move look for frame 101.
  const uint32_t frame = params.frame;
  // Past the last record (an empty timeline, or one whose last record ended the stage or the
  // scene) nothing runs any more; the frame still counts.
  while (params.nextCommand < timeline.commands.size()) {
    StageCommand* record = &timeline.Command(params.nextCommand);
    // The match is exact and only the next record is looked at, so a record whose frame has
    // already gone by blocks those behind it while the frame counts up.
    if (record->frame != frame || frame >= STAGE_FRAME_LIMIT) break;
    // A halt record ends the timeline: it would run again and again without moving on.
    if (record->command == static_cast<uint32_t>(StageCommandId::Halt)) break;
    if (record->command >= STAGE_COMMAND_COUNT) GameDataError("StageCommandId", record->command);
    (this->*commandTable[record->command])(args, *record);
  }
  ++params.frame;
}

void CStageTask::Pass2(FrameArgs* args) { FollowParent(args); }

int32_t StageSpawnPriority(int32_t kind) {
  switch (static_cast<CharKind>(kind)) {
    case CharKind::Enemy: return PRI_ENEMY;
    case CharKind::Player: return PRI_PLAYER;
    case CharKind::EnemyShot: return PRI_ENEMY_SHOT;
    case CharKind::PlayerShot:
    case CharKind::Laser: return PRI_PLAYER_SHOT;
    case CharKind::ShotCanceller: return PRI_CANCELLER;
    case CharKind::Gem: return PRI_ITEM;
    default: return PRI_SCREEN;
  }
}

void CStageTask::CreateCharacter(FrameArgs* args, uint16_t charId, float x, float y, int32_t direction,
                                 float rotationZ, int32_t kind, float speed) {
  const CharDefinition& def = args->charData->Definition(charId);
  const CharState record =
      BuildSpawnRecord(*args->charData, charId, x, y, direction, rotationZ, speed, nullptr, false);
  CCharTask* task;
  // The class follows the definition's kind, even when the kind argument puts the task in another
  // layer.
  switch (static_cast<CharKind>(def.kind)) {
    case CharKind::EnemyShot:
      task = new CEnemyBulletTask(record, args);
      break;
    case CharKind::PlayerShot:
      task = new CPlayerBulletTask(record, args);
      break;
    case CharKind::Laser: {
      auto* laser = new CLaserTask(record, args);
      laser->InitTrail();
      task = laser;
      break;
    }
    default:
      task = new CCharTask(record, args);
      break;
  }
  // A negative kind means the layer of the definition's own kind.
  args->controller->AddTask(StageSpawnPriority(kind < 0 ? def.kind : kind), task);
}

void CStageTask::SpawnFromRecord(FrameArgs* args, const StageCommand& r) {
  // Operand 0 is cut to 16 bits for the id. Operands 1, 2, 4 and 6 are read as float bits, 3 and 5
  // as integers.
  CreateCharacter(args, static_cast<uint16_t>(r.I(0)), r.F(1), r.F(2), r.I(3), r.F(4), r.I(5), r.F(6));
}
