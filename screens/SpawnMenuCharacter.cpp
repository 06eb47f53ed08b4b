/*
 * Builds a spawn record from a character definition, makes a plain CCharTask from it and adds the
 * task to the controller at the layer its kind selects.
 */
#include "screens/SpawnMenuCharacter.h"

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/CharKind.h"
#include "stage/data/CCharacterData.h"

namespace {

constexpr int32_t LAST_KIND_WITH_LAYER = static_cast<int32_t>(CharKind::Item);

}  // namespace

int32_t MenuCharacterPriority(int32_t kind) {
  if (kind < 0 || kind > LAST_KIND_WITH_LAYER) return PRI_SCREEN;
  return CharKindPriority(kind);
}

CCharTask* SpawnMenuCharacter(FrameArgs* args, uint16_t charId, float x, float y, int32_t direction,
                              float rotationZ, int32_t kind, float speed, CTaskControlBase* parentTask) {
  const CharDefinition& def = args->charData->Definition(charId);
  // Null for a missing parent and for a parent that is no character; the record then gets no
  // parent sprite, though a non-null parent is still passed to the task.
  auto* parentCharacter = dynamic_cast<CCharTask*>(parentTask);
  const CharState record = BuildSpawnRecord(*args->charData, charId, x, y, direction, rotationZ, speed,
                                            parentCharacter ? &parentCharacter->state.sprite : nullptr, false);
  CCharTask* task = parentTask ? new CCharTask(record, args, parentTask) : new CCharTask(record, args);
  // A negative kind is replaced before the layer is chosen, so -1 does not by itself mean
  // PRI_SCREEN.
  args->controller->AddTask(MenuCharacterPriority(kind < 0 ? def.kind : kind), task);
  return task;
}
