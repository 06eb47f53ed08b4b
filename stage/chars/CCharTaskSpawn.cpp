// The spawn factory: record, priority layer by kind, class by the definition's kind.
#include <algorithm>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "hud/CFloatingPointTask.h"
#include "hud/CFloatingRateTask.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/CEnemyBulletTask.h"
#include "stage/chars/CGemTask.h"
#include "stage/chars/CLaserTask.h"
#include "stage/chars/CManaPieceTask.h"
#include "stage/chars/CPlayerBulletTask.h"
#include "stage/chars/CShadeBeamTask.h"
#include "stage/chars/CharKind.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/GameDataError.h"

namespace {

constexpr int32_t NO_PLAYER_DIRECTION = 2048;
// Direction of an aimed child spawned with a player code (-2 or below).
constexpr int32_t AIMED_CHILD_CODE_DIRECTION = 2048;

// Picks the class from the definition's kind. Kinds without a case of their own, the enemy and
// player kinds among them, become a plain CCharTask. The caller has to hand the new task to the
// controller.
CCharTask* MakeCharacter(uint16_t definitionKind, const CharState& record, FrameArgs* args,
                         CTaskControlBase* parentTask) {
  switch (static_cast<CharKind>(definitionKind)) {
    case CharKind::EnemyShot:
      return new CEnemyBulletTask(record, args, parentTask);
    case CharKind::PlayerShot:
      return new CPlayerBulletTask(record, args, parentTask);
    case CharKind::Laser: {
      auto* laser = new CLaserTask(record, args, parentTask);
      // Runs on the fully constructed laser, before Spawn adds it to the controller.
      laser->InitTrail();
      return laser;
    }
    case CharKind::Gem:
      return new CGemTask(record, args, parentTask);
    case CharKind::ShadeBeam:
      return new CShadeBeamTask(record, args, parentTask);
    case CharKind::ManaPiece:
      return new CManaPieceTask(record, args, parentTask);
    case CharKind::Effect:
      // Effects are built without the parent argument, even if the caller gave one. The parent's
      // sprite has by then already shifted the position in the record.
      return new CCharTask(record, args);
    default:
      return new CCharTask(record, args, parentTask);
  }
}

int32_t PlayerDirection(CCharTask* self, FrameArgs* args) {
  CCharTask* player = FindPlayer(args);
  return player ? self->AngleTo(player) : NO_PLAYER_DIRECTION;
}

}  // namespace

// Maps a kind to the priority its task runs at; several kinds share a layer. A value that matches
// no case falls into the screen layer and raises no error.
int32_t CharKindPriority(int32_t kind) {
  switch (static_cast<CharKind>(kind)) {
    case CharKind::Enemy: return PRI_ENEMY;
    case CharKind::Player: return PRI_PLAYER;
    case CharKind::EnemyShot: return PRI_ENEMY_SHOT;
    case CharKind::PlayerShot:
    case CharKind::Laser:
    case CharKind::ShadeBeam: return PRI_PLAYER_SHOT;
    case CharKind::ShotCanceller: return PRI_CANCELLER;
    case CharKind::Gem:
    case CharKind::Item:
    case CharKind::ManaPiece: return PRI_ITEM;
    case CharKind::Effect: return PRI_EFFECT;
    default: return PRI_SCREEN;
  }
}

// Fills a complete starting state from the definition and its initial type without creating a
// task. Everything a new character needs has to be set here, since Spawn passes the record to the
// constructor as it is.
CharState BuildSpawnRecord(const CCharacterData& data, uint16_t charId, float x, float y, int32_t direction,
                           float rotationZ, float speed, const SpriteItem* parentSprite, bool withDrawOffsets) {
  const CharDefinition& def = data.Definition(charId);
  const CharType& type = data.Type(static_cast<uint32_t>(def.initialType));
  CharState record;
  record.charId = charId;
  record.hp = def.maxHp;
  record.scoreValue = def.scoreValue;
  record.pc = def.initEntry;
  record.typeIndex = def.initialType;
  // Any negative speed means "use the definition's own", so 0 is a real speed and gives a
  // character that stands still.
  record.speed = speed < 0.0f ? def.speed : speed;
  // Brings the angle into range before it is cut to 16 bits; callers such as SpawnFan pass sums
  // that can be negative or above a turn.
  record.direction = static_cast<int16_t>(NormaliseAngle(direction));
  record.collisionType = type.collisionType;
  std::copy(type.hitBox, type.hitBox + 4, record.hitBox);
  // The local position stays relative to the parent, while the sprite gets the absolute one. With
  // the parent's sprite at x 300 and x 20, localX is 20 and sprite.x is 320. Without a parent the
  // two are equal.
  record.localX = x;
  record.localY = y;
  record.localZ = 0.0f;
  SpriteItem& sprite = record.sprite;
  sprite.layer = def.drawLayer;
  sprite.textureSlot = def.textureSlot;
  if (parentSprite) {
    sprite.x = parentSprite->x + x;
    sprite.y = parentSprite->y + y;
    sprite.z = parentSprite->z;
  } else {
    sprite.x = x;
    sprite.y = y;
    sprite.z = 0.0f;
  }
  sprite.width = static_cast<float>(type.width);
  sprite.height = static_cast<float>(type.height);
  sprite.scaleX = sprite.scaleY = sprite.scaleZ = 1.0f;
  sprite.rotX = sprite.rotY = 0.0f;
  sprite.rotZ = rotationZ;
  sprite.rectIndex = 0;
  sprite.blendMode = type.blendMode;
  sprite.alpha = type.alpha;
  // When this is off, both offsets keep the values a new SpriteItem starts with.
  if (withDrawOffsets) {
    sprite.offsetX = static_cast<float>(type.drawOffsetX);
    sprite.offsetY = static_cast<float>(type.drawOffsetY);
  }
  return record;
}

void CheckCharacterRoom(FrameArgs* args) {
  // Counts every task in the controller, not just characters, so popups and other tasks use up the
  // same room.
  const size_t live = args->controller->tasks.size();
  if (live >= MAX_LIVE_CHARACTERS) GameDataError("LiveCharacters", live);
}

// The common end of all character spawns here: checks the room, builds the record, creates the
// object and adds it to the controller. The returned task has already been added, so the caller
// must not add it again.
CCharTask* CCharTask::Spawn(FrameArgs* args, uint16_t charId, float x, float y, int32_t direction,
                            float rotationZ, int32_t kind, float speed, CTaskControlBase* parentTask) {
  CheckCharacterRoom(args);
  const CharDefinition& def = args->charData->Definition(charId);
  // Null when there is no parent or when it is not a character; x and y are then taken as
  // absolute.
  auto* parentCharacter = dynamic_cast<CCharTask*>(parentTask);
  CharState record = BuildSpawnRecord(*args->charData, charId, x, y, direction, rotationZ, speed,
                                      parentCharacter ? &parentCharacter->state.sprite : nullptr, true);
  // The kind argument changes only the priority layer, and a negative one means the definition's
  // kind. The class below always follows the definition, so a shot spawned with another kind is
  // still a shot, run in a different layer.
  const int32_t layerKind = kind < 0 ? def.kind : kind;
  CCharTask* task = MakeCharacter(def.kind, record, args, parentTask);
  args->controller->AddTask(CharKindPriority(layerKind), task);
  return task;
}

// Spawns at an offset from this character's sprite. Direction -1 stands for the shot angle, and -2
// or below for the direction to the player, or 2048 if there is none. Other values are used as
// angles.
void CCharTask::SpawnOne(FrameArgs* args, uint16_t charId, float dx, float dy, int32_t direction,
                         float rotationZ, int32_t kind, float speed, CTaskControlBase* parentTask) {
  int32_t d = direction;
  if (d == -1)
    d = state.shotAngle;
  else if (d <= -2)
    d = PlayerDirection(this, args);
  Spawn(args, charId, state.sprite.x + dx, state.sprite.y + dy, d, rotationZ, kind, speed, parentTask);
}

void CCharTask::SpawnFan(FrameArgs* args, uint16_t charId, float dx, float dy, int32_t direction, int32_t kind,
                         float speed, int32_t count, uint16_t spread, CTaskControlBase* parentTask) {
  int32_t d = direction;
  // The code is resolved once for the whole fan, so -4 draws one random centre and not one per
  // shot. Values below -4 have no meaning here and go on as plain angles.
  switch (direction) {
    case -1: d = state.shotAngle; break;
    case -2: d = PlayerDirection(this, args); break;
    case -3: d = state.direction; break;
    case -4: d = Random() & 4095; break;
    default: break;
  }
  const float x = state.sprite.x + dx;
  const float y = state.sprite.y + dy;
  if (count > 1) {
    // Centres the fan on d. With count 4, spread 100 and d 1000 the half width is 150, giving 850,
    // 950, 1050 and 1150. An odd total is rounded down: count 2 and spread 5 around 1000 give 998
    // and 1003. The product is taken in 64 bits because a large count would overflow 32.
    const int64_t halfWidth = (static_cast<int64_t>(count - 1) * spread) / 2;
    const uint32_t start = static_cast<uint32_t>(d) - static_cast<uint32_t>(halfWidth);
    for (int32_t i = 0; i < count; ++i) {
      // Unsigned arithmetic lets the sum wrap without undefined behaviour. The angle is not
      // normalised here: with count 3, spread 150 and d 50 the first shot gets -100, which the
      // record normalises as direction but keeps as it is for rotation z.
      const int32_t dir = static_cast<int32_t>(start + static_cast<uint32_t>(i) * spread);
      Spawn(args, charId, x, y, dir, static_cast<float>(dir), kind, speed, parentTask);
    }
  } else if (count == 1) {
    Spawn(args, charId, x, y, d, static_cast<float>(d), kind, speed, parentTask);
  }
}

// The direction is unsigned, so the negative codes of SpawnOne and SpawnFan do not exist here:
// 65535 is just an angle. The sprite's rotation z follows the direction.
void CCharTask::SpawnAt(FrameArgs* args, uint16_t charId, float dx, float dy, uint16_t direction, int32_t kind,
                        float speed, CTaskControlBase* parentTask) {
  Spawn(args, charId, state.sprite.x + dx, state.sprite.y + dy, direction, static_cast<float>(direction), kind,
        speed, parentTask);
}

void CCharTask::SpawnFloatingPoint(FrameArgs* args, float x, float y, int32_t value, uint8_t alpha) {
  // Goes straight to the controller, without the room check that Spawn makes.
  args->controller->AddTask(PRI_SCORE_POPUP, new CFloatingPointTask(FloatingPointParams{x, y, 0, value, alpha}));
}

void CCharTask::SpawnFloatingRate(FrameArgs* args, float x, float y, int32_t multiplier, uint8_t alpha) {
  args->controller->AddTask(PRI_SCORE_POPUP,
                            new CFloatingRateTask(FloatingRateParams{x, y, 0, multiplier, alpha, 1}));
}

// Spawning opcodes: id op0 (low 16 bits), x/dx op1, y/dy op2, direction op3, rotation z op4,
// kind op5, speed op6.

void CCharTask::OpSpawn(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  // With no parent, x and y are absolute. The direction is passed on as a plain angle, so -1 is
  // one step below 0 and not the shot angle.
  Spawn(args, static_cast<uint16_t>(insn.I(0)), insn.F(1), insn.F(2), insn.I(3), insn.F(4), insn.I(5), insn.F(6),
        nullptr);
}

void CCharTask::OpSpawnHere(FrameArgs* args, const ScriptInstruction& insn) {
  // The codes for the shot angle and the player work here because SpawnOne resolves them. The
  // position is an offset, but the new character is not a child.
  SpawnOne(args, static_cast<uint16_t>(insn.I(0)), insn.F(1), insn.F(2), insn.I(3), insn.F(4), insn.I(5),
           insn.F(6), nullptr);
  AdvancePc();
}

void CCharTask::OpSpawnChild(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  // Passing this as parent makes x and y offsets from this character's sprite. Direction codes are
  // not resolved; OpSpawnChildAimed is the variant that does so.
  Spawn(args, static_cast<uint16_t>(insn.I(0)), insn.F(1), insn.F(2), insn.I(3), insn.F(4), insn.I(5), insn.F(6),
        this);
}

// id op0, dx op1, dy op2, direction op3 (codes -1 to -4), kind op4, speed op5, count op6,
// spread op7 (low 16 bits).
void CCharTask::OpSpawnFan(FrameArgs* args, const ScriptInstruction& insn) {
  // There is no rotation operand: SpawnFan turns each shot's sprite to its own direction.
  SpawnFan(args, static_cast<uint16_t>(insn.I(0)), insn.F(1), insn.F(2), insn.I(3), insn.I(4), insn.F(5),
           insn.I(6), static_cast<uint16_t>(insn.I(7)), nullptr);
  AdvancePc();
}

void CCharTask::OpSpawnChildAimed(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  int32_t direction = insn.I(3);
  // Unlike SpawnOne, codes of -2 or below do not look for the player but give the fixed direction
  // 2048.
  if (direction == -1)
    direction = state.shotAngle;
  else if (direction <= -2)
    direction = AIMED_CHILD_CODE_DIRECTION;
  Spawn(args, static_cast<uint16_t>(insn.I(0)), insn.F(1), insn.F(2), direction, insn.F(4), insn.I(5), insn.F(6),
        this);
}
