/*
 * Steers a homing laser and draws it as a head with a trail. OpHoming picks a target and sets
 * direction and speed, MoveStep turns those into a position and pushes it onto the trail, and
 * Pass2 handles hits, death and lost targets. Lasers share one thing, the claim bit in an enemy's
 * flags, which makes them prefer enemies that none has chosen. InitTrail needs the local position
 * to be set first.
 */
#include "stage/chars/CLaserTask.h"

#include <cstdlib>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CharKind.h"
#include "stage/data/CCharacterData.h"

namespace {

constexpr int32_t MAX_TARGETS = 2;
constexpr uint32_t TARGET_CLAIMED = 0x1;  // CharState.flags: some laser has chosen this enemy
constexpr int32_t NEXT_TARGET_LIMIT = 512;
constexpr int32_t FAN_FRAMES = 16;
constexpr int32_t FAN_STEP = 144;
constexpr float FAN_ACCELERATION = 0.2f;
constexpr float TOP_SPEED = 16.0f;
constexpr int32_t LOCK_ON_LIMIT = 260;
constexpr float LOCK_ON_ACCELERATION = 1.0f;
constexpr float TURN_SPEED_FLOOR = 3.0f;
constexpr float TURN_DECELERATION = 0.5f;
constexpr int32_t TURN_STEP = 64;

}  // namespace

void CLaserTask::InitTrail() {
  target = TaskRef();
  targetsTaken = 0;
  frames = 0;
  // Starting all points at one place keeps the strip from stretching back to old coordinates.
  for (int i = 0; i < TRAIL_POINTS; ++i) {
    state.sprite.trailX[i] = state.localX;
    state.sprite.trailY[i] = state.localY;
  }
}

void CLaserTask::MoveStep(FrameArgs*) {
  state.sprite.rotZ = static_cast<float>(state.direction);
  // The direction has to be brought into table range before it is used as an index.
  const int32_t d = NormaliseAngle(state.direction);
  state.localX = state.localX + COS_TABLE[d] * state.speed;
  state.localY = state.localY + NEG_SIN_TABLE[d] * state.speed;
  // Relative to the parent's local position, not its absolute one.
  auto* owner = dynamic_cast<CCharTask*>(parent.Get());
  state.sprite.x = owner ? owner->state.localX + state.localX : state.localX;
  state.sprite.y = owner ? owner->state.localY + state.localY : state.localY;
  state.sprite.z = owner ? owner->state.localZ + state.localZ : state.localZ;
  // The qualified call bypasses virtual dispatch, so the base class bounds apply here.
  if (CCharTask::IsOffScreen(state.sprite.x, state.sprite.y)) dead = 1;
  // Shifts from the oldest point down; the other direction would copy the newest point over all
  // the rest.
  for (int i = TRAIL_POINTS - 1; i > 0; --i) {
    state.sprite.trailX[i] = state.sprite.trailX[i - 1];
    state.sprite.trailY[i] = state.sprite.trailY[i - 1];
  }
  state.sprite.trailX[0] = state.sprite.x;
  state.sprite.trailY[0] = state.sprite.y;
}

void CLaserTask::Pass2(FrameArgs* args) {
  if (state.hitFlag) {
    if (state.collisionType == 1) dead = 1;
    state.hitFlag = 0;
  }
  if (parent.IsSet() && parent.Dead()) dead = 1;
  // Dropping a dead target lets OpHoming choose another, as long as the laser has not used up its
  // two.
  if (target.IsSet() && target.Dead()) target = TaskRef();
  if (!dead) return;
  const int32_t deathSpawn = Definition(args).deathSpawn;
  if (deathSpawn >= 0)
    SpawnOne(args, static_cast<uint16_t>(deathSpawn), 0.0f, 0.0f, state.direction, state.sprite.rotZ,
             static_cast<int32_t>(CharKind::EnemyShot), -1.0f, nullptr);
}

CCharTask* CLaserTask::FindTarget(FrameArgs* args, bool unclaimedOnly) {
  CCharTask* best = nullptr;
  int32_t bestDifference = ANGLE_FULL_TURN;
  // The first target may lie at any difference below a full turn, but the second must be within
  // 512 units of the current direction.
  const int32_t limit = targetsTaken > 0 ? NEXT_TARGET_LIMIT : ANGLE_FULL_TURN;
  for (CTaskControlBase* task : args->controller->tasks) {
    if (task->priority < PRI_ENEMY) continue;
    if (task->priority > PRI_ENEMY) break;
    auto* enemy = dynamic_cast<CCharTask*>(task);
    if (!enemy || enemy->state.collisionType != 1) continue;
    if (unclaimedOnly && (enemy->state.flags & TARGET_CLAIMED)) continue;
    const int32_t difference = std::abs(static_cast<int32_t>(state.direction) - AngleTo(enemy));
    if (difference < bestDifference && difference < limit) {
      best = enemy;
      bestDifference = difference;
    }
  }
  return best;
}

void CLaserTask::OpHoming(FrameArgs* args, const ScriptInstruction& insn) {
  state.pc = state.pc + 1;
  if (!target.Get() && targetsTaken < MAX_TARGETS) {
    CCharTask* chosen = FindTarget(args, true);
    // Claimed enemies are considered only when no unclaimed one qualifies, so lasers may share a
    // target.
    if (!chosen) chosen = FindTarget(args, false);
    if (chosen) {
      chosen->state.flags |= TARGET_CLAIMED;
      target = TaskRef(chosen);
      ++targetsTaken;
    }
  }
  auto* aim = dynamic_cast<CCharTask*>(target.Get());
  // A target that can no longer be damaged is let go, and direction and speed stay unchanged for
  // this call.
  if (aim && aim->state.collisionType != 1) {
    aim->state.flags ^= TARGET_CLAIMED;
    target = TaskRef();
    return;
  }

  int32_t direction = state.direction;
  // For its first 16 steered calls the laser swings outwards whether or not it has a target. Speed
  // gains at most 16 times 0.2, which is 3.2.
  if (frames < FAN_FRAMES) {
    ++frames;
    if (state.speed < TOP_SPEED) state.speed = state.speed + FAN_ACCELERATION;
    direction += direction <= ANGLE_FULL_TURN / 2 ? -FAN_STEP : FAN_STEP;
  } else if (aim) {
    const int32_t angle = AngleTo(aim);
    // Within 260 units the laser snaps to the target's angle and gains speed without a limit. The
    // window is wider than the 64-unit turn step, so turning cannot jump across it.
    if (std::abs(direction - angle) < LOCK_ON_LIMIT) {
      direction = angle;
      state.speed = state.speed + LOCK_ON_ACCELERATION;
    } else {
      // The floor is tested before the subtraction, so 3.4 still drops to 2.9 and then stays
      // there.
      if (state.speed > TURN_SPEED_FLOOR) state.speed = state.speed - TURN_DECELERATION;
      direction += insn.I(0) != 0 ? TURN_STEP : -TURN_STEP;
    }
  } else if (state.speed < TOP_SPEED) {
    state.speed = state.speed + LOCK_ON_ACCELERATION;
  }
  state.direction = static_cast<int16_t>(WrapAngleOnce(direction));
}

void CLaserTask::DrawHeadAndTrail(FrameArgs* args, DrawKind trailKind) {
  const CharType& type = CurrentType(args);
  if (type.flags & CHARTYPE_HIDDEN) return;
  state.sprite.color = 0xFFFFFF;
  state.sprite.rectIndex = type.sprites[0];
  args->drawCache->AddSprite(state.sprite, DRAW_SPRITE);
  // The same sprite state is submitted twice, and it keeps the trail's rectangle afterwards.
  state.sprite.rectIndex = type.sprites[1];
  args->drawCache->AddSprite(state.sprite, trailKind);
}

void CLaserTask::Draw(FrameArgs* args) { DrawHeadAndTrail(args, DRAW_LASER_STRIP); }
