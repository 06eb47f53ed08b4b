// The stage commands but the stage's end.
#include <algorithm>
#include <mutex>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CGraphic.h"
#include "scenes/GameStatus.h"
#include "sound/CSoundManager.h"
#include "stage/background/CBgTask.h"
#include "stage/chars/CCharTask.h"
#include "stage/timeline/CStageTask.h"

namespace {

// All 15 operands go over as raw words, so float operands keep their bit pattern, and the record
// itself stays out of the background's hands.
BgObjectDesc OperandCopy(const StageCommand& record) {
  BgObjectDesc desc;
  std::copy(record.op, record.op + STAGE_OPERAND_COUNT, desc.word);
  return desc;
}

// A frame taken as unsigned, kept at or below the limit.
uint32_t ClampFrame(uint32_t frame) { return std::min(frame, STAGE_FRAME_LIMIT); }

// Whether the character's id, zero-extended, equals the operand taken as 32 bits.
bool HasCharId(const CTaskControlBase* task, int32_t id) {
  // The cast gives null for a task that is not a character, which then counts as no match. Since
  // the id is zero-extended, an operand of -1 matches none.
  auto* character = dynamic_cast<const CCharTask*>(task);
  return character && static_cast<uint32_t>(character->state.charId) == static_cast<uint32_t>(id);
}

// Indexed by track. The entries are not contiguous: track 5 gives 29 and track 6 gives 31.
constexpr int32_t MUSIC_ENTRIES[12] = {24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36};

}  // namespace

int32_t StageMusicEntry(int32_t track) { return track >= 0 && track < 12 ? MUSIC_ENTRIES[track] : -1; }

void CStageTask::Halt(FrameArgs*, StageCommand&) {}

void CStageTask::CreateBackground(FrameArgs* args, StageCommand&) {
  auto* bg = new CBgTask(args, this);
  args->controller->AddTask(PRI_BACKGROUND, bg);
  // From here on the background commands reach this task. With no background they only advance the
  // timeline, so a stage's records must create it before they fill it.
  params.background = TaskRef(bg);
  ++params.nextCommand;
}

void CStageTask::AddBgObject(FrameArgs* args, StageCommand& record) {
  if (CBgTask* bg = Background()) bg->AddObject(args, OperandCopy(record));
  ++params.nextCommand;
}

void CStageTask::SpawnCharacter(FrameArgs* args, StageCommand& record) {
  SpawnFromRecord(args, record);
  ++params.nextCommand;
}

void CStageTask::HoldRevival(FrameArgs* args, StageCommand&) {
  // A count, not a flag: two holds need two releases, unless StageClear sets it back to 0.
  ++args->status->revivalHold;
  ++params.nextCommand;
}

void CStageTask::ReleaseRevival(FrameArgs* args, StageCommand&) {
  --args->status->revivalHold;
  ++params.nextCommand;
}

void CStageTask::MoveCamera(FrameArgs*, StageCommand& record) {
  if (CBgTask* bg = Background()) {
    // A zero z would leave the look-at point in the eye's plane; the record keeps the patch.
    if (record.F(3) == 0.0f) record.SetF(3, 0.000001f);
    // Read after the patch above, so z is never zero here. The record is the one in CStageData,
    // which keeps the patched value until the timeline is parsed again.
    const float x = record.F(1), y = record.F(2), z = record.F(3);
    // Operand 0 picks the eye, the look-at point or the up vector; with another value nothing is
    // queued.
    switch (record.I(0)) {
      case 0: bg->QueueEyeMove(x, y, z, record.I(4)); break;
      case 1: bg->QueueAtMove(x, y, z, record.I(4)); break;
      case 2: bg->QueueUpMove(x, y, z, record.I(4)); break;
      default: break;
    }
  }
  ++params.nextCommand;
}

void CStageTask::PlayMusic(FrameArgs* args, StageCommand&) {
  CSoundManager* sound = args->sound;
  if (sound->soundReady) {
    // A stream that is already playing is stopped first, so the command restarts it. With playbgm
    // off the stream is left as it is.
    if (sound->musicStream.IsPlaying() && args->status->playbgm) sound->musicStream.Stop();
    if (args->status->playbgm) sound->musicStream.Play();
  }
  ++params.nextCommand;
}

void CStageTask::StopMusic(FrameArgs* args, StageCommand&) {
  CSoundManager* sound = args->sound;
  if (sound->musicStream.IsPlaying() && args->status->playbgm) sound->musicStream.Stop();
  ++params.nextCommand;
}

void CStageTask::HoldTimeline(FrameArgs* args, StageCommand&) {
  // Takes effect at the next Move: the loop now running still finishes the records of this frame
  // and counts the frame once more.
  ++args->status->timelineHold;
  ++params.nextCommand;
}

void CStageTask::ReleaseTimeline(FrameArgs* args, StageCommand&) {
  // Move runs no record while the count is above zero, so a release in the timeline can only undo
  // a hold made in the same Move; a longer hold has to be released from elsewhere.
  --args->status->timelineHold;
  ++params.nextCommand;
}

void CStageTask::OpenMusic(FrameArgs* args, StageCommand& record) {
  const int32_t entry = StageMusicEntry(record.I(0));
  // A track outside the table gives -1 and opens nothing.
  if (entry >= 0) args->sound->OpenStream("sound.dat", entry);
  ++params.nextCommand;
}

void CStageTask::GoToTitle(FrameArgs* args, StageCommand&) {
  // Only sets the scene number; this task is not ended, and later records of the same frame still
  // run.
  args->status->scene = static_cast<int16_t>(SceneId::Title);
  ++params.nextCommand;
}

void CStageTask::EndBackground(FrameArgs*, StageCommand&) {
  if (CBgTask* bg = Background()) {
    bg->dead = 1;
    // Dropped at once, so later commands, even of this frame, do not reach the dying background.
    params.background = TaskRef();
  }
  ++params.nextCommand;
}

void CStageTask::RemoveBgObject(FrameArgs* args, StageCommand& record) {
  if (CBgTask* bg = Background()) bg->RemoveObject(args, OperandCopy(record));
  ++params.nextCommand;
}

void CStageTask::SetBgObjectAngles(FrameArgs* args, StageCommand& record) {
  if (CBgTask* bg = Background()) bg->SetObjectAngles(args, OperandCopy(record));
  ++params.nextCommand;
}

void CStageTask::SetBgObjectPair(FrameArgs* args, StageCommand& record) {
  if (CBgTask* bg = Background()) bg->SetObjectPair(args, OperandCopy(record));
  ++params.nextCommand;
}

void CStageTask::SetBgObjectAlpha(FrameArgs* args, StageCommand& record) {
  if (CBgTask* bg = Background()) bg->SetObjectAlpha(args, OperandCopy(record));
  ++params.nextCommand;
}

void CStageTask::FadeBgObject(FrameArgs* args, StageCommand& record) {
  if (CBgTask* bg = Background()) bg->StartObjectFade(args, OperandCopy(record));
  ++params.nextCommand;
}

// The fog members are read by the render, which a movie's presenter thread may run meanwhile.
void CStageTask::SetFogRange(FrameArgs* args, StageCommand& record) {
  CGraphic* graphic = args->graphic;
  // Held over both writes, so a render that takes the lock cannot pair a new start with an old
  // end.
  std::lock_guard guard(graphic->renderLock);
  if (record.I(0) == 0) {
    graphic->fogStart = record.F(1);
    graphic->fogEnd = record.F(2);
  } else {
    graphic->litFogStart = record.F(1);
    graphic->litFogEnd = record.F(2);
  }
  ++params.nextCommand;
}

void CStageTask::SpawnCharacterOnce(FrameArgs* args, StageCommand& record) {
  bool present = false;
  for (const CTaskControlBase* task : args->controller->tasks) {
    // Stopping here relies on the task list being in ascending priority order; a task out of order
    // behind this point would be missed.
    if (task->priority > PRI_CHARACTER_LIMIT) break;
    // The id looked for is operand 7, separate from the id to spawn in operand 0, so one character
    // can keep another from appearing.
    if (task->priority >= PRI_SCREEN && HasCharId(task, record.I(7))) {
      present = true;
      break;
    }
  }
  if (!present) SpawnFromRecord(args, record);
  ++params.nextCommand;
}

void CStageTask::SetMusicFadeStep(FrameArgs* args, StageCommand& record) {
  args->sound->musicFadeStep = record.I(0);
  ++params.nextCommand;
}

void CStageTask::DisableShots(FrameArgs* args, StageCommand&) {
  // A flag, not a count: one EnableShots undoes any number of DisableShots.
  args->status->shotsDisabled = 1;
  ++params.nextCommand;
}

void CStageTask::EnableShots(FrameArgs* args, StageCommand&) {
  args->status->shotsDisabled = 0;
  ++params.nextCommand;
}

void CStageTask::SetFrame(FrameArgs*, StageCommand& record) {
  // Move still adds one after its loop, so an operand of 100 continues at 101. A negative operand
  // becomes a huge unsigned value and is clamped to the limit, where no command runs any more.
  params.frame = ClampFrame(static_cast<uint32_t>(record.I(0)));
  ++params.nextCommand;
}

void CStageTask::AddFrame(FrameArgs*, StageCommand& record) {
  // The sum is unsigned: frame 100 with -30 gives 70, but frame 10 with -30 wraps and is clamped
  // to 17999, which ends the commands.
  params.frame = ClampFrame(params.frame + static_cast<uint32_t>(record.I(0)));
  ++params.nextCommand;
}

void CStageTask::SignalCharacters(FrameArgs* args, StageCommand& record) {
  // Only the low 16 bits count, so an operand of -1 becomes label 65535.
  const int32_t label = static_cast<uint16_t>(record.I(1));
  for (CTaskControlBase* task : args->controller->tasks) {
    if (task->priority >= PRI_CHARACTER_LIMIT) break;
    // There is no break after a match: each character with the id in these layers gets the label.
    if (task->priority >= PRI_SCREEN && HasCharId(task, record.I(0)))
      static_cast<CCharTask*>(task)->SetTypeByLabel(args, label);
  }
  ++params.nextCommand;
}

void CStageTask::SetFogColor(FrameArgs* args, StageCommand& record) {
  std::lock_guard guard(args->graphic->renderLock);
  if (record.I(0) == 0)
    args->graphic->fogColor = static_cast<uint32_t>(record.I(1));
  else
    args->graphic->litFogColor = static_cast<uint32_t>(record.I(1));
  ++params.nextCommand;
}

void CStageTask::FlushCamera(FrameArgs*, StageCommand&) {
  if (CBgTask* bg = Background()) bg->FlushCameraMoves();
  ++params.nextCommand;
}
