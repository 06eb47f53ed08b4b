// Opcodes that move and aim a character: speed, direction, rotation, position, scale, shot angle.
#include <cmath>
#include <cstdlib>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/ScriptArith.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/GameDataError.h"

namespace {

// Upper limit that ClampSpeed puts on the set and add speed opcodes. The move and chase opcodes
// store their speed operand without passing through it.
constexpr float MAX_SPEED = 1023.0f;
// An operand at or below this value means "leave this coordinate alone". The test is strict, so
// -65535 keeps the old value and -65534 is stored.
constexpr float KEEP_POSITION = -65535.0f;
// The move and chase opcodes snap to the target once it is no more than this many steps away: at
// speed 4 that is a distance of 28 or less.
constexpr float ARRIVAL_FRAMES = 7.0f;
// Starting bound of the nearest enemy search, in the unit DistanceTo returns. An enemy at this
// distance or beyond is not picked.
constexpr float NEAREST_ENEMY_BOUND = 307200.0f;
constexpr int32_t HALF_TURN = ANGLE_FULL_TURN / 2;
constexpr int32_t NO_PLAYER_DIRECTION = 2048;
// Angles count 4096 to the turn and y grows downwards, so a player with a smaller sprite y is
// faced with 1024.
constexpr int32_t UP = 1024;
constexpr int32_t DOWN = 3072;
// Random positions: Random() % span - half gives an integer of the drawing range.
constexpr int32_t X_SPAN = 1920;
constexpr int32_t Y_SPAN = 1440;

// Brings the value into 0 to 1023: -3 gives 0 and 2000 gives 1023. A NaN fails both tests and
// comes back unchanged.
float ClampSpeed(float speed) {
  if (speed < 0.0f) speed = 0.0f;
  if (speed > MAX_SPEED) speed = MAX_SPEED;
  return speed;
}

// Corrects by one turn at most, so 9000 only comes down to 4904. The order of the tests matters: a
// tiny negative such as -0.0001 rounds to exactly 4096 in float when the turn is added, and the
// second test then brings it to 0.
float WrapRotationOnce(float r) {
  if (r < 0.0f) r += 4096.0f;
  if (r >= 4096.0f) r -= 4096.0f;
  return r;
}

// Keeps the low 16 bits and reads them as signed, so 65535 becomes -1 and 40000 becomes -25536.
int16_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// Minus one turn at a full turn or more, then plus one turn below 0.
int32_t CorrectShotAngle(int32_t angle) {
  // Only inputs from -4096 to 8191 end up inside 0 to 4095: 5000 becomes 904, but -5000 only
  // reaches -904.
  if (angle >= ANGLE_FULL_TURN) angle -= ANGLE_FULL_TURN;
  if (angle < 0) angle += ANGLE_FULL_TURN;
  return angle;
}

// r = Random() & 4095 drawn until r <= range (range >= 0, so 0 ends the loop).
int32_t DrawUpTo(int64_t range) {
  int32_t r;
  // Redrawing, instead of taking a remainder, leaves the accepted values as evenly spread as the
  // generator makes them. A narrow range costs many draws: for range 10 only 11 of the 4096 values
  // pass. A range of 4095 or more takes the first draw.
  do r = Random() & (ANGLE_FULL_TURN - 1);
  while (r > range);
  return r;
}

// r = Random() & 4095 drawn until lo <= r <= hi. An interval without a value of 0..4095 would
// draw for ever: it is a data error.
int32_t DrawDirectionBetween(int32_t lo, int32_t hi) {
  // The loop below has no limit of its own, so it relies on this check and on GameDataError not
  // returning. Bounds may lie partly outside a turn: -100 to 50 is accepted and yields 0 to 50.
  if (lo > ANGLE_FULL_TURN - 1 || hi < 0 || lo > hi) GameDataError("random direction interval", static_cast<uint32_t>(lo));
  int32_t r;
  do r = Random() & (ANGLE_FULL_TURN - 1);
  while (r < lo || r > hi);
  return r;
}

// For a span of 1920 the remainders 0 to 1919 become -960 to 959, so the upper edge 960 is not
// drawn.
float DrawCoordinate(int32_t span) { return static_cast<float>(Random() % span - span / 2); }

// Whether some integer of -span/2 .. span/2 - 1 lies in [lo, hi].
bool BandHasValue(int32_t span, float lo, float hi) {
  // fmax and fmin ignore a NaN argument, so without this test a NaN bound would look like the edge
  // of the range and DrawInBand could redraw for ever.
  if (std::isnan(lo) || std::isnan(hi)) return false;
  // Rounds the bounds inwards to integers and clips them to the drawing range. For 3.2 to 3.8 this
  // gives first 4 and last 3, so the band holds no value.
  const float first = std::fmax(std::ceil(lo), static_cast<float>(-span / 2));
  const float last = std::fmin(std::floor(hi), static_cast<float>(span / 2 - 1));
  return first <= last;
}

// Drawn until lo <= v <= hi, or with outside set until v <= hi or v >= lo.
float DrawInBand(int32_t span, float lo, float hi, bool outside, const char* what) {
  // Reachability is settled before drawing because the loop below only ends on a match. With
  // outside set, one reachable side is enough: either from the lower edge up to hi, or from lo up
  // to the upper edge.
  const bool reachable = outside ? BandHasValue(span, static_cast<float>(-span / 2), hi) ||
                                       BandHasValue(span, lo, static_cast<float>(span / 2 - 1))
                                 : BandHasValue(span, lo, hi);
  if (!reachable) GameDataError(what, 0);
  for (;;) {
    const float v = DrawCoordinate(span);
    // Both bounds count as hits in either mode. With outside set, lo 100 and hi -100 accept -100,
    // 100 and everything beyond them, and equal bounds accept every draw.
    if (outside ? (v <= hi || v >= lo) : (lo <= v && v <= hi)) return v;
  }
}

}  // namespace

void CCharTask::OpSetSpeed(FrameArgs*, const ScriptInstruction& insn) {
  state.speed = ClampSpeed(insn.F(0));
  AdvancePc();
}

void CCharTask::OpAddSpeed(FrameArgs*, const ScriptInstruction& insn) {
  // The clamp is applied to the sum, so 1000 plus 100 stores 1023, and a large negative operand
  // stops the character instead of reversing it.
  state.speed = ClampSpeed(state.speed + insn.F(0));
  AdvancePc();
}

void CCharTask::OpSetDirection(FrameArgs*, const ScriptInstruction& insn) {
  state.direction = static_cast<int16_t>(WrapAngleOnce(Low16(insn.I(0))));
  AdvancePc();
}

void CCharTask::OpAddDirection(FrameArgs*, const ScriptInstruction& insn) {
  // Adds in 16 bits, so an operand stored as an unsigned word works as a negative turn: 300 plus
  // 65436 is 65736, which is cut to 200, the same as adding -100.
  const int16_t sum = static_cast<int16_t>(static_cast<uint16_t>(state.direction) + static_cast<uint16_t>(insn.I(0)));
  state.direction = static_cast<int16_t>(WrapAngleOnce(sum));
  AdvancePc();
}

void CCharTask::OpSetRotation(FrameArgs*, const ScriptInstruction& insn) {
  SpriteItem& s = state.sprite;
  // A negative operand keeps that axis as it is, so a script can set one axis alone. The wrap that
  // follows still runs on all three, kept ones included.
  if (insn.F(0) >= 0.0f) s.rotX = insn.F(0);
  if (insn.F(1) >= 0.0f) s.rotY = insn.F(1);
  if (insn.F(2) >= 0.0f) s.rotZ = insn.F(2);
  s.rotX = WrapRotationOnce(s.rotX);
  s.rotY = WrapRotationOnce(s.rotY);
  s.rotZ = WrapRotationOnce(s.rotZ);
  AdvancePc();
}

void CCharTask::OpAddRotation(FrameArgs*, const ScriptInstruction& insn) {
  SpriteItem& s = state.sprite;
  // There is no "keep" value here: a negative operand turns the axis back, and 0 leaves it where
  // it is.
  s.rotX = WrapRotationOnce(s.rotX + insn.F(0));
  s.rotY = WrapRotationOnce(s.rotY + insn.F(1));
  s.rotZ = WrapRotationOnce(s.rotZ + insn.F(2));
  AdvancePc();
}

void CCharTask::OpSetPosition(FrameArgs*, const ScriptInstruction& insn) {
  if (insn.F(0) > KEEP_POSITION) state.localX = insn.F(0);
  if (insn.F(1) > KEEP_POSITION) state.localY = insn.F(1);
  AdvancePc();
}

void CCharTask::OpAddPosition(FrameArgs*, const ScriptInstruction& insn) {
  state.localX = state.localX + insn.F(0);
  state.localY = state.localY + insn.F(1);
  AdvancePc();
}

void CCharTask::OpSetScale(FrameArgs*, const ScriptInstruction& insn) {
  SpriteItem& s = state.sprite;
  // Negative operands keep the axis, as in OpSetRotation, while 0 is a real scale and is stored.
  if (insn.F(0) >= 0.0f) s.scaleX = insn.F(0);
  if (insn.F(1) >= 0.0f) s.scaleY = insn.F(1);
  if (insn.F(2) >= 0.0f) s.scaleZ = insn.F(2);
  AdvancePc();
}

void CCharTask::OpAddScale(FrameArgs*, const ScriptInstruction& insn) {
  SpriteItem& s = state.sprite;
  s.scaleX = s.scaleX + insn.F(0);
  s.scaleY = s.scaleY + insn.F(1);
  s.scaleZ = s.scaleZ + insn.F(2);
  AdvancePc();
}

// Heads for the point op0, op1 at speed op2, or snaps to it when it is near. It sets direction and
// speed only once per execution, so a script has to repeat the opcode until the character arrives.
// The program counter moves first because the method has several early returns.
void CCharTask::OpMoveToPoint(FrameArgs*, const ScriptInstruction& insn) {
  AdvancePc();
  const float dx = state.localX - insn.F(0);
  const float dy = state.localY - insn.F(1);
  const float d = std::sqrt(dx * dx + dy * dy);
  // With speed 4 the radius is 28, so from a distance of 20 the character lands exactly on the
  // point and stops. Snapping avoids stepping over the target and turning back.
  if (insn.F(2) * ARRIVAL_FRAMES >= d) {
    state.localX = insn.F(0);
    state.localY = insn.F(1);
    state.speed = 0.0f;
    return;
  }
  // With a speed of 0 or more a zero offset has already counted as arrival. Only a negative or NaN
  // operand gets here with one, and there is then no angle to take.
  if (dx == 0.0f && dy == 0.0f) return;
  state.direction = static_cast<int16_t>(AngleFromDelta(dx, dy));
  state.speed = insn.F(2);
}

void CCharTask::OpChasePlayerX(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  CCharTask* player = FindPlayer(args);
  if (!player) {
    // Without a player the character stops but keeps its direction.
    state.speed = 0.0f;
    return;
  }
  const float dx = state.localX - player->state.localX;
  const float dy = state.localY;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (insn.F(0) * ARRIVAL_FRAMES >= d) {
    // Only x is taken over from the player; localY stays as it was.
    state.localX = player->state.localX;
    state.speed = 0.0f;
    return;
  }
  if (dx == 0.0f && dy == 0.0f) return;
  state.direction = static_cast<int16_t>(AngleFromDelta(dx, dy));
  state.speed = insn.F(0);
}

void CCharTask::OpChasePlayerY(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  CCharTask* player = FindPlayer(args);
  if (!player) {
    state.speed = 0.0f;
    return;
  }
  const float dy = state.localY - player->state.localY;
  const float d = std::sqrt(state.localX * state.localX + dy * dy);
  if (insn.F(0) * ARRIVAL_FRAMES >= d) {
    state.localY = player->state.localY;
    state.speed = 0.0f;
    return;
  }
  // dy can be 0 here while localX holds d above the arrival distance. Direction and speed then
  // stay as they were.
  if (dy == 0.0f) return;
  state.direction = static_cast<int16_t>(AngleFromDelta(0.0f, dy));
  state.speed = insn.F(0);
}

void CCharTask::OpRandomPosition(FrameArgs*, const ScriptInstruction& insn) {
  // The operand order picks the mode: op0 below op1 draws inside the band, otherwise outside it.
  // Operands -100, 100 give a centre position, and 100, -100 give one at least 100 from the centre
  // line. Both coordinates are drawn before either is stored.
  const float x = DrawInBand(X_SPAN, insn.F(0), insn.F(1), !(insn.F(0) < insn.F(1)), "random x band");
  const float y = DrawInBand(Y_SPAN, insn.F(2), insn.F(3), !(insn.F(2) < insn.F(3)), "random y band");
  state.localX = x;
  state.localY = y;
  AdvancePc();
}

void CCharTask::OpAddRandomPosition(FrameArgs*, const ScriptInstruction& insn) {
  // Here the band is always an inside one, so a lower bound above the upper one is a data error
  // and not an outside draw.
  const float x = DrawInBand(X_SPAN, insn.F(0), insn.F(1), false, "random x band");
  const float y = DrawInBand(Y_SPAN, insn.F(2), insn.F(3), false, "random y band");
  state.localX = state.localX + x;
  state.localY = state.localY + y;
  AdvancePc();
}

void CCharTask::OpAimShotAtPlayer(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  CCharTask* player = FindPlayer(args);
  if (!player) return;
  // Two sprites on the same spot give no direction to aim in, so the shot angle is kept.
  if (player->state.sprite.x == state.sprite.x && player->state.sprite.y == state.sprite.y) return;
  const int32_t t = AngleTo(player);
  const int32_t step = insn.I(0);
  // A negative step aims at the player at once; otherwise the angle moves by one step per
  // execution. The comparison is made in 64 bits because shotAngle is not confined to one turn and
  // a 32-bit difference could overflow.
  if (step < 0) {
    state.shotAngle = t;
  } else if (std::llabs(static_cast<int64_t>(state.shotAngle) - t) > HALF_TURN) {
    state.shotAngle = WrapSub(state.shotAngle, step);
  } else {
    state.shotAngle = WrapAdd(state.shotAngle, step);
  }
}

void CCharTask::OpSetShotAngle(FrameArgs*, const ScriptInstruction& insn) {
  AdvancePc();
  state.shotAngle = CorrectShotAngle(insn.I(0));
}

void CCharTask::OpAddShotAngle(FrameArgs*, const ScriptInstruction& insn) {
  AdvancePc();
  state.shotAngle = CorrectShotAngle(WrapAdd(state.shotAngle, insn.I(0)));
}

void CCharTask::OpRandomShotAngle(FrameArgs*, const ScriptInstruction& insn) {
  AdvancePc();
  const int32_t lo = insn.I(0), hi = insn.I(1);
  // An empty or reversed interval is not an error here, unlike in OpRandomDirection: the shot
  // angle just stays as it is.
  if (lo >= hi) return;
  // The subtraction is done in 64 bits so that distant operands cannot overflow. The sum is not
  // brought back into one turn: 4000 to 4200 can store 4150. The offset is at most 4095, however
  // wide the interval.
  state.shotAngle = WrapAdd(lo, DrawUpTo(static_cast<int64_t>(hi) - lo));
}

void CCharTask::OpAddRandomShotAngle(FrameArgs*, const ScriptInstruction& insn) {
  AdvancePc();
  const int32_t lo = insn.I(0), hi = insn.I(1);
  if (lo >= hi) return;
  state.shotAngle = WrapAdd(state.shotAngle, WrapAdd(lo, DrawUpTo(static_cast<int64_t>(hi) - lo)));
}

void CCharTask::OpShotAngleFromDirection(FrameArgs*, const ScriptInstruction&) {
  AdvancePc();
  state.shotAngle = state.direction;
}

void CCharTask::OpShotAngleCeiling(FrameArgs*, const ScriptInstruction& insn) {
  AdvancePc();
  // The replacement is op1, not the limit itself: with operands 3000 and 2900 an angle of 3000 or
  // more becomes 2900. OpShotAngleFloor mirrors this at the lower end.
  if (state.shotAngle >= insn.I(0)) state.shotAngle = insn.I(1);
}

void CCharTask::OpShotAngleFloor(FrameArgs*, const ScriptInstruction& insn) {
  AdvancePc();
  if (state.shotAngle <= insn.I(0)) state.shotAngle = insn.I(1);
}

void CCharTask::OpRandomDirection(FrameArgs*, const ScriptInstruction& insn) {
  state.direction = static_cast<int16_t>(DrawDirectionBetween(insn.I(0), insn.I(1)));
  AdvancePc();
}

void CCharTask::OpAddRandomDirection(FrameArgs*, const ScriptInstruction& insn) {
  const int32_t r = DrawDirectionBetween(insn.I(0), insn.I(1));
  const int16_t sum = static_cast<int16_t>(static_cast<uint16_t>(state.direction) + static_cast<uint16_t>(r));
  state.direction = static_cast<int16_t>(NormaliseAngle(sum));
  AdvancePc();
}

// Turns the direction by one step, adding a turn first when the target is more than half a turn
// above it. From 100 towards 4000 with step 50, 100 is below 1952 and becomes 4196; that is above
// the target, so it drops to 4146 and normalises to 50. The step is applied in full even when the
// direction already equals the target.
void CCharTask::SteerTowards(int32_t target, uint16_t step) {
  int32_t d = state.direction;
  if (d < static_cast<int64_t>(target) - HALF_TURN) d += ANGLE_FULL_TURN;
  if (static_cast<int64_t>(d) - target > 0)
    d -= step;
  else
    d += step;
  state.direction = static_cast<int16_t>(NormaliseAngle(d));
}

void CCharTask::OpSteerTo(FrameArgs*, const ScriptInstruction& insn) {
  SteerTowards(insn.I(0), static_cast<uint16_t>(insn.I(1)));
  AdvancePc();
}

void CCharTask::OpSteerToPlayer(FrameArgs* args, const ScriptInstruction& insn) {
  CCharTask* player = FindPlayer(args);
  const int32_t t = player ? AngleTo(player) : NO_PLAYER_DIRECTION;
  // A negative op0 takes the target direction at once; otherwise op0 is the step. With no player
  // the target is 2048, so the character still turns.
  if (insn.I(0) < 0)
    state.direction = static_cast<int16_t>(t);
  else
    SteerTowards(t, static_cast<uint16_t>(insn.I(0)));
  AdvancePc();
}

void CCharTask::OpFacePlayerVertically(FrameArgs* args, const ScriptInstruction&) {
  // With no player the direction is kept. A player at the same height counts as below.
  if (CCharTask* player = FindPlayer(args))
    state.direction = static_cast<int16_t>(player->state.sprite.y < state.sprite.y ? UP : DOWN);
  AdvancePc();
}

void CCharTask::OpFacePoint(FrameArgs*, const ScriptInstruction& insn) {
  state.direction = static_cast<int16_t>(AngleToPoint(insn.F(0), insn.F(1)));
  AdvancePc();
}

// A negative limit turns to the enemy whatever the angle; otherwise only when it lies within
// limit. From 100 with the enemy at 4000, the direction counts as 4196, so the gap is 196 and a
// limit of 200 accepts it. The direction is normalised even when it was not changed.
void CCharTask::AimAtEnemy(CCharTask* enemy, int32_t limit) {
  const int32_t t = AngleTo(enemy);
  if (limit < 0) {
    state.direction = static_cast<int16_t>(t);
  } else {
    int32_t d = state.direction;
    if (d < t - HALF_TURN) d += ANGLE_FULL_TURN;
    if (std::abs(d - t) <= limit) state.direction = static_cast<int16_t>(t);
  }
  state.direction = static_cast<int16_t>(NormaliseAngle(state.direction));
}

void CCharTask::OpAimNearestEnemy(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  CCharTask* nearest = nullptr;
  float bound = NEAREST_ENEMY_BOUND;
  for (CTaskControlBase* task : args->controller->tasks) {
    // The early break is right only while the controller keeps its tasks in ascending order of
    // priority.
    if (task->priority < PRI_ENEMY) continue;
    if (task->priority > PRI_ENEMY) break;
    auto* enemy = dynamic_cast<CCharTask*>(task);
    // The cast fails for tasks that are not characters. Only collision types 1 and 2 can be aimed
    // at.
    if (!enemy || (enemy->state.collisionType != 1 && enemy->state.collisionType != 2)) continue;
    const float distance = DistanceTo(enemy);
    // The strict comparison keeps the first of several enemies at equal distance.
    if (distance < bound) {
      bound = distance;
      nearest = enemy;
    }
  }
  if (nearest) AimAtEnemy(nearest, insn.I(0));
}

void CCharTask::OpAimEnemyById(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  for (CTaskControlBase* task : args->controller->tasks) {
    if (task->priority < PRI_ENEMY) continue;
    if (task->priority > PRI_ENEMY) break;
    auto* enemy = dynamic_cast<CCharTask*>(task);
    if (enemy && static_cast<int32_t>(enemy->state.charId) == insn.I(0)) {
      // Only the first enemy with this id is considered. If it lies outside the limit the search
      // still ends, without trying others of the same id.
      AimAtEnemy(enemy, insn.I(1));
      return;
    }
  }
}
