/*
 * Finds contacts by walking the priority-ordered task list twice. The first walk clears old
 * results and remembers where the enemy, shot and item layers begin; the second tests each live
 * attacker against the layers that concern it. Results are left in the characters' own state,
 * where Flag stores the hit and its partner. Readers must use them before the next CheckAll wipes
 * them.
 */
#include "stage/chars/CHitCheckTask.h"

#include <list>

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "platform/msgbox/MessageBox.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/CPlayerTask.h"

namespace {

using TaskIter = std::list<CTaskControlBase*>::iterator;

bool IsType(const CCharTask& task, CollisionType type) {
  return task.state.collisionType == static_cast<uint16_t>(type);
}

// The live characters of one layer that can be hit, from the layer's first task to its end.
template <typename Visit>
void ForEachTarget(TaskIter first, TaskIter end, Visit visit) {
  // An iterator at the end means the layer had no characters in the first walk.
  if (first == end) return;
  const int32_t layer = (*first)->priority;
  for (TaskIter it = first; it != end && (*it)->priority == layer; ++it) {
    auto* target = dynamic_cast<CCharTask*>(*it);
    if (!target || target->dead || IsType(*target, CollisionType::None)) continue;
    visit(*target);
  }
}

void Flag(CCharTask& task, const CCharTask& partner) {
  // There is room for one partner, so with several contacts the last one tested remains.
  task.state.hitFlag = 1;
  task.state.hitPartner = TaskRef(&partner);
}

}  // namespace

CHitCheckTask::CHitCheckTask() = default;

CHitCheckTask::~CHitCheckTask() = default;

void CHitCheckTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CHitCheckTask::Draw(FrameArgs* args) { CheckAll(args); }

bool CHitCheckTask::BoxOverlap(float ax, float ay, float bx, float by, const int32_t a[4], const int32_t b[4]) {
  const float aLeft = static_cast<float>(a[0]) + ax, aTop = static_cast<float>(a[1]) + ay;
  const float aRight = static_cast<float>(a[2]) + ax, aBottom = static_cast<float>(a[3]) + ay;
  const float bLeft = static_cast<float>(b[0]) + bx, bTop = static_cast<float>(b[1]) + by;
  const float bRight = static_cast<float>(b[2]) + bx, bBottom = static_cast<float>(b[3]) + by;
  // With a right edge at 10 and the other box's left edge also at 10, the boxes count as
  // overlapping.
  return aLeft <= bRight && bLeft <= aRight && aTop <= bBottom && bTop <= aBottom;
}

void CHitCheckTask::CheckAll(FrameArgs* args) {
  std::list<CTaskControlBase*>& tasks = args->controller->tasks;
  const TaskIter end = tasks.end();

  // Walk A: clear last frame's results and find where the tested layers begin.
  TaskIter enemies = end, shots = end, items = end;
  TaskIter it = tasks.begin();
  while (it != end && (*it)->priority < PRI_SCREEN) ++it;
  const TaskIter charactersBegin = it;
  for (; it != end && (*it)->priority < PRI_SCORE_POPUP; ++it) {
    auto* character = dynamic_cast<CCharTask*>(*it);
    if (!character) continue;
    const int32_t priority = character->priority;
    // Only the first character of a layer is kept; the comparison with end stops later ones from
    // replacing it.
    if (priority == PRI_ENEMY && enemies == end) enemies = it;
    if (priority == PRI_ENEMY_SHOT && shots == end) shots = it;
    if (priority == PRI_ITEM && items == end) items = it;
    // All results are cleared before any test, because a test can flag a character further down
    // the list. Clearing during the second walk would erase such a hit.
    character->state.hitFlag = 0;
    character->state.hitPartner = TaskRef();
    character->state.grazeFlag = 0;
  }

  // Walk B: the tests.
  it = charactersBegin;
  while (it != end && (*it)->priority <= PRI_SCREEN) ++it;
  for (; it != end && (*it)->priority < PRI_CHARACTER_LIMIT; ++it) {
    auto* self = dynamic_cast<CCharTask*>(*it);
    if (!self || self->dead) continue;
    const float x = self->state.sprite.x, y = self->state.sprite.y;
    const int32_t* box = self->state.hitBox;
    switch (self->priority) {
      case PRI_PLAYER: {
        auto* player = dynamic_cast<CPlayerTask*>(self);
        if (!player) {
          plat::MessageBox(args->app->hwnd, "CPlayerTaskへのdynamic_castに失敗しました\n強制終了します", "内部エラー",
                           plat::MB_OK);
          args->app->quitRequested = 1;
          return;
        }
        // A player of type None skips the whole case, so it neither grazes nor picks up items.
        if (IsType(*player, CollisionType::None)) break;
        ForEachTarget(enemies, end, [&](CCharTask& enemy) {
          if (!BoxOverlap(x, y, enemy.state.sprite.x, enemy.state.sprite.y, box, enemy.state.hitBox)) return;
          Flag(*player, enemy);
          if (!IsType(enemy, CollisionType::Solid)) Flag(enemy, *player);
        });
        int32_t grazeBox[4];
        player->GetGrazeBox(grazeBox);
        // Runs after the enemies, so a shot that hits replaces an enemy as the player's partner.
        ForEachTarget(shots, end, [&](CCharTask& shot) {
          const float sx = shot.state.sprite.x, sy = shot.state.sprite.y;
          if (!BoxOverlap(x, y, sx, sy, grazeBox, shot.state.hitBox)) return;
          shot.state.grazeFlag = 1;
          // The hit box is tested only for shots already inside the graze box, so a hit also
          // counts as a graze. The shot itself gets no hit flag from the player.
          if (BoxOverlap(x, y, sx, sy, box, shot.state.hitBox)) Flag(*player, shot);
        });
        ForEachTarget(items, end, [&](CCharTask& item) {
          // Only the item is flagged; the player's own hit result stays as it was.
          if (BoxOverlap(x, y, item.state.sprite.x, item.state.sprite.y, box, item.state.hitBox)) Flag(item, *player);
        });
        break;
      }
      case PRI_PLAYER_SHOT:
        // The walk does not stop at the first contact, so one shot can flag several enemies in the
        // same frame.
        ForEachTarget(enemies, end, [&](CCharTask& enemy) {
          if (!BoxOverlap(x, y, enemy.state.sprite.x, enemy.state.sprite.y, box, enemy.state.hitBox)) return;
          Flag(*self, enemy);
          if (!IsType(enemy, CollisionType::Solid)) Flag(enemy, *self);
        });
        break;
      case PRI_CANCELLER:
        ForEachTarget(shots, end, [&](CCharTask& shot) {
          // The canceller is not flagged, so it can take out many shots without registering a hit
          // itself.
          if (BoxOverlap(x, y, shot.state.sprite.x, shot.state.sprite.y, box, shot.state.hitBox)) Flag(shot, *self);
        });
        break;
      default:
        break;
    }
  }
}
