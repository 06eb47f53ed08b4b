/*
 * Carries a character from its spawn record to its removal. The constructor copies the record,
 * links the parent and runs the definition's init block; after that Execute runs whichever phases
 * the frame asks for. The dead flag, set by leaving the screen, by a fatal hit or by the parent's
 * death, stops Move and Draw, while Pass2 settles score and death spawn and Finish counts down to
 * deletion. SetType swaps in another type's look, hit box and script, and the signals sent by
 * label all end there.
 */
#include "stage/chars/CCharTask.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "hud/CBossHpBar.h"
#include "scenes/GameStatus.h"
#include "sound/CSoundManager.h"
#include "stage/chars/Angles.h"
#include "stage/chars/ScriptArith.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/GameDataError.h"

namespace {

constexpr uint32_t HIT_TINT = 0xFF6622;
constexpr uint32_t NO_TINT = 0xFFFFFF;
constexpr int HIT_EFFECT_SLOT = 14;
constexpr int32_t GEM_GAUGE_MAX = 65535;
constexpr int32_t COMBO_TIMER_START = 180;

// Init blocks run inside the constructor of every character a spawning instruction makes, so an
// init block that spawns runs others inside itself. Nested init blocks share one instruction budget
// and their depth is bounded: data whose init blocks keep spawning ends in the game-data error
// instead of exhausting the stack.
constexpr int32_t INIT_NESTING_CAP = 32;

// Holds one nesting level for as long as it lives. Only the outermost scope zeroes the instruction
// count, so inner init blocks add to the same total. The depth is tested before it is raised: 32
// levels fit and the 33rd is the error. Copying is disabled because a copy would lower the depth
// twice.
class InitBlockScope {
 public:
  InitBlockScope(FrameArgs* args, int32_t pc) : args_(args) {
    if (args_->initNesting == INIT_NESTING_CAP) GameDataError("init block nesting", static_cast<uint32_t>(pc));
    if (args_->initNesting++ == 0) args_->initExecuted = 0;
  }
  ~InitBlockScope() { --args_->initNesting; }
  InitBlockScope(const InitBlockScope&) = delete;
  InitBlockScope& operator=(const InitBlockScope&) = delete;

 private:
  FrameArgs* args_;
};

// The frame depends on script operands and on the type's frame count, so it is checked here before
// it indexes the fixed-size sprite array.
uint16_t SpriteOf(const CharType& type, int32_t frame) {
  if (frame < 0 || frame >= CHARTYPE_SPRITE_COUNT) GameDataError("CharType.sprites", static_cast<uint32_t>(frame));
  return type.sprites[frame];
}

}  // namespace

// The early break relies on the task list being sorted by ascending priority. Only the first task
// of the player layer is looked at; if it is not a character the result is nullptr.
CCharTask* FindPlayer(FrameArgs* args) {
  for (CTaskControlBase* task : args->controller->tasks) {
    if (task->priority > PRI_PLAYER) break;
    if (task->priority == PRI_PLAYER) return dynamic_cast<CCharTask*>(task);
  }
  return nullptr;
}

CCharTask::CCharTask(const CharState& record, FrameArgs* args, CTaskControlBase* parentTask) {
  deathDelay = DEATH_DELAY;
  CCharTask::Init(record);
  // Set before Start, because the init block can run instructions that read the parent, such as
  // OpAttachToParent.
  parent = TaskRef(parentTask);
  CCharTask::Start(args);
}

CCharTask::CCharTask(const CharState& record, FrameArgs* args) : CCharTask(record, args, nullptr) {}

CCharTask::~CCharTask() = default;

const CharDefinition& CCharTask::Definition(FrameArgs* args) const {
  return args->charData->Definition(state.charId);
}

const CharType& CCharTask::CurrentType(FrameArgs* args) const {
  return args->charData->Type(static_cast<uint32_t>(state.typeIndex));
}

// Takes over the whole record except grazeFlag, which keeps the value the character had. The
// per-life fields are zeroed whatever the record holds. deathDelay is not touched here; the
// constructor sets it.
void CCharTask::Init(const CharState& record) {
  uint8_t graze = state.grazeFlag;
  state = record;
  state.grazeFlag = graze;
  state.leftScreen = 0;
  state.age = 0;
  state.counter = 0;
  children.clear();
  dead = 0;
}

void CCharTask::Start(FrameArgs* args) {
  const CCharacterData& data = *args->charData;
  state.pc = Definition(args).initEntry;
  InitBlockScope scope(args, state.pc);
  for (;; ++args->initExecuted) {
    if (args->initExecuted >= SCRIPT_INSTRUCTION_CAP) GameDataError("init block", static_cast<uint32_t>(state.pc));
    // Read before the instruction runs, since running it can change pc. The opcode 0 instruction
    // is itself executed before the loop ends.
    bool halt = data.Instruction(static_cast<uint32_t>(state.pc)).opcode == 0;
    ExecuteInstruction(args);
    if (halt) break;
  }
  // Looked up only now because the init block may have switched the type. The script proper starts
  // at the entry of whichever type is current at this point.
  const CharType& type = CurrentType(args);
  state.pc = type.scriptEntry;
  if (type.flags & CHARTYPE_BOSS_HP_BAR)
    args->controller->AddTask(PRI_HUD, new CBossHpBar(BossHpBarParams{}, this));
}

// The phases run in this order within one call, and dead is tested again before Draw, so a
// character killed during Move is not drawn in that call. Pass2 needs the full delay: once Finish
// has counted a death down by one, the payout cannot happen again.
void CCharTask::Execute(FrameArgs* args) {
  if (args->doMove && !dead) Move(args);
  if (args->doPass2 && deathDelay == DEATH_DELAY) Pass2(args);
  if (args->doFinish) Finish(args);
  if (args->doDraw && !dead) Draw(args);
}

int32_t CCharTask::DeathDelay() { return deathDelay; }

bool CCharTask::HasLeftScreen() { return state.leftScreen != 0; }

void CCharTask::SetLeftScreen(bool left) { state.leftScreen = left ? 1 : 0; }

void CCharTask::MoveStep(FrameArgs* args) {
  const CharType& type = CurrentType(args);
  if (type.flags & CHARTYPE_ROTATE_WITH_DIRECTION) state.sprite.rotZ = static_cast<float>(state.direction);
  // direction is a signed 16-bit value that may lie outside 0..4095, so it is normalised before it
  // indexes the tables. Direction 0 at speed 2 adds 2 to localX and, the y table being one entry
  // ahead, about -0.003 to localY.
  int32_t d = NormaliseAngle(state.direction);
  state.localX = state.localX + COS_TABLE[d] * state.speed;
  state.localY = state.localY + NEG_SIN_TABLE[d] * state.speed;
  if (parent.IsSet()) {
    // The character dies with its parent and keeps its last sprite position, as there is no longer
    // a parent position to add.
    if (parent.Dead()) {
      dead = 1;
    } else if (auto* owner = dynamic_cast<CCharTask*>(parent.Get())) {
      state.sprite.x = owner->state.sprite.x + state.localX;
      state.sprite.y = owner->state.sprite.y + state.localY;
      state.sprite.z = owner->state.sprite.z + state.localZ;
    } else {
      // A parent that is not a character has no sprite position to offer, so the local coordinates
      // count as absolute.
      state.sprite.x = state.localX;
      state.sprite.y = state.localY;
      state.sprite.z = state.localZ;
    }
  } else {
    state.sprite.x = state.localX;
    state.sprite.y = state.localY;
    state.sprite.z = state.localZ;
  }
  if (IsOffScreen(state.sprite.x, state.sprite.y) && !(type.flags & CHARTYPE_KEEP_OFF_SCREEN)) {
    dead = 1;
    state.leftScreen = 1;
  }
}

void CCharTask::Animate(FrameArgs* args) {
  const CharType& type = CurrentType(args);
  // A period of 0 means the type does not animate. With a period of 4 and 3 frames, every fourth
  // call moves on, giving frames 0, 1, 2, 0.
  if (type.animPeriod == 0) return;
  ++state.animTick;
  if (state.animTick < type.animPeriod) return;
  state.animFrame = WrapAdd(state.animFrame, 1);
  if (state.animFrame >= type.frameCount) state.animFrame = 0;
  state.animTick = 0;
}

void CCharTask::Draw(FrameArgs* args) {
  const CharType& type = CurrentType(args);
  // Leaving before SpriteOf means a hidden type's frame is never looked up or checked.
  if (type.flags & CHARTYPE_HIDDEN) return;
  state.sprite.rectIndex = SpriteOf(type, state.animFrame);
  state.sprite.color = state.hitFlag ? HIT_TINT : NO_TINT;
  if (type.flags & CHARTYPE_DRAW_HIT_BOX) {
    plat::RECT box{state.hitBox[0], state.hitBox[1], state.hitBox[2], state.hitBox[3]};
    args->drawCache->AddRectOutline(state.sprite, box, DRAW_RECT_OUTLINE);
  } else {
    args->drawCache->AddSprite(state.sprite, DRAW_SPRITE);
  }
}

bool CCharTask::OnHit(FrameArgs* args) {
  if (!state.hitFlag) return false;
  auto* partner = dynamic_cast<CCharTask*>(state.hitPartner.Get());
  // The cast gives nullptr when the partner is gone or is not a character; the hit then has no
  // effect.
  if (!partner) return false;
  GameStatus& status = *args->status;
  switch (state.collisionType) {
    case 1:
      // Subtracted as unsigned so that an extreme value wraps instead of overflowing. A character
      // with 30 hp hit by one with 10 is left with 20 and the score rises by 10; with 10 hp or
      // less it dies and those 10 points are not given.
      state.hp = static_cast<int32_t>(static_cast<uint32_t>(state.hp) - static_cast<uint32_t>(partner->state.hp));
      if (state.hp <= 0) {
        dead = 1;
        return true;
      }
      status.score = static_cast<int64_t>(static_cast<uint64_t>(status.score) + 10u);
      // More than 3 frames must have passed since the effect last played, so rapid hits do not
      // restart it each time.
      if (args->sound && args->sound->framesSincePlayed[HIT_EFFECT_SLOT] > 3)
        args->sound->RequestEffect(HIT_EFFECT_SLOT);
      if (!status.fullGaugeMode) status.gemGauge = std::min(WrapAdd(status.gemGauge, 20), GEM_GAUGE_MAX);
      return false;
    case 2:
      state.hp = 0;
      dead = 1;
      return true;
    default:
      return false;
  }
}

void CCharTask::Finish(FrameArgs* args) {
  if (!dead) return;
  // Each call while dead lowers the delay by one, and deletion is requested only by a call that
  // finds it at 0.
  if (deathDelay > 0)
    --deathDelay;
  else
    RequestDelete(args);
}

// Settles a death. A character whose parent has died dies too, but returns early with no score and
// no death spawn. With a living parent it first leaves the parent's child list, even if it died
// off the screen, where nothing else is earned.
void CCharTask::Pass2(FrameArgs* args) {
  if (parent.IsSet() && parent.Dead()) dead = 1;
  if (!dead) return;
  if (parent.IsSet()) {
    if (parent.Dead()) return;
    parent.Get()->RemoveChild(this);
  }
  const float x = state.sprite.x;
  const float y = state.sprite.y;
  if (IsOffScreen(x, y)) return;
  if (state.scoreValue > 0) {
    GameStatus& status = *args->status;
    status.comboCount = WrapAdd(status.comboCount, 1);
    // Uses the timer as the previous kill left it, before the restart below. For a value of 500, a
    // timer of 60 and a combo count rising from 7 to 8, the multiplier is 60 / 12 + 1 = 6 and the
    // points are 500 * 6 + 2 * 500 = 4000. The floating figure shows 3000, without the combo part.
    const int32_t multiplier = status.comboTimer / 12 + 1;
    const uint32_t value = static_cast<uint32_t>(state.scoreValue);
    const uint32_t points = value * static_cast<uint32_t>(multiplier) +
                            static_cast<uint32_t>(status.comboCount / 4) * value;
    status.score = static_cast<int64_t>(static_cast<uint64_t>(status.score) + points);
    if (state.scoreValue > 400 && multiplier > 1) {
      SpawnFloatingRate(args, x, y - 16.0f, multiplier, 255);
      SpawnFloatingPoint(args, x - 56.0f, y + 4.0f,
                         static_cast<int32_t>(value * static_cast<uint32_t>(multiplier)), 255);
    }
    status.comboTimer = COMBO_TIMER_START;
  }
  const int32_t deathSpawn = Definition(args).deathSpawn;
  // A negative deathSpawn means none. The spawn does not depend on scoreValue and gets no parent,
  // so it outlives this character's removal.
  if (deathSpawn >= 0)
    SpawnOne(args, static_cast<uint16_t>(deathSpawn), 0.0f, 0.0f, state.direction, state.sprite.rotZ, -1,
             -1.0f, nullptr);
}

void CCharTask::SetType(FrameArgs* args, int32_t typeIndex) {
  const CCharacterData& data = *args->charData;
  Definition(args);
  if (typeIndex == state.typeIndex) return;
  const CharType& oldType = data.Type(static_cast<uint32_t>(state.typeIndex));
  const CharType& newType = data.Type(static_cast<uint32_t>(typeIndex));
  // Animation restarts only when both types have the same frame count but different sprites. In
  // the other cases animFrame and animTick carry over, so switching between types with identical
  // sprites does not make the animation jump.
  if (oldType.frameCount == newType.frameCount) {
    // The count comes from the data, so it is capped at the array size to keep the comparison
    // inside both arrays.
    const int compared = std::min<int>(newType.frameCount, CHARTYPE_SPRITE_COUNT);
    if (!std::equal(oldType.sprites, oldType.sprites + compared, newType.sprites)) {
      state.sprite.rectIndex = 0;
      state.animFrame = 0;
      state.animTick = 0;
    }
  }
  state.typeIndex = typeIndex;
  state.pc = newType.scriptEntry;
  state.sprite.width = static_cast<float>(newType.width);
  state.sprite.height = static_cast<float>(newType.height);
  state.sprite.alpha = newType.alpha;
  state.sprite.blendMode = newType.blendMode;
  state.collisionType = newType.collisionType;
  std::copy(newType.hitBox, newType.hitBox + 4, state.hitBox);
  state.sprite.offsetX = static_cast<float>(newType.drawOffsetX);
  state.sprite.offsetY = static_cast<float>(newType.drawOffsetY);
  // pc now points into the new type's script, so loop progress made in the old one is cleared with
  // it. Hp, speed, direction and position are left as they were.
  state.immediateDepth = 0;
  state.budget = 0;
  state.loopDepth = 0;
  std::fill(state.loopCount, state.loopCount + CHAR_LOOP_LEVELS, 0);
  std::fill(state.loopStart, state.loopStart + CHAR_LOOP_LEVELS, 0);
}

void CCharTask::SetTypeByLabel(FrameArgs* args, int32_t label) {
  const CCharacterData& data = *args->charData;
  const CharDefinition& def = Definition(args);
  // Searches only this definition's own types: firstType 40 with typeCount 3 tries 40, 41 and 42.
  // The first match wins, and a label found in none of them changes nothing.
  for (int32_t i = 0; i < def.typeCount; ++i) {
    const int32_t index = WrapAdd(def.firstType, i);
    if (data.Type(static_cast<uint32_t>(index)).label == label) {
      SetType(args, index);
      return;
    }
  }
}

void CCharTask::AddChild(CTaskControlBase* task) { children.push_back(TaskRef(task)); }

// A type switch changes no child list, so the signals walk the list in place.
void CCharTask::SignalChildren(FrameArgs* args, int32_t label) {
  for (const TaskRef& ref : Children())
    if (auto* child = dynamic_cast<CCharTask*>(ref.Get())) child->SetTypeByLabel(args, label);
}

void CCharTask::SignalChildrenById(FrameArgs* args, int32_t label, uint16_t charId) {
  for (const TaskRef& ref : Children()) {
    auto* child = dynamic_cast<CCharTask*>(ref.Get());
    if (child && child->state.charId == charId) child->SetTypeByLabel(args, label);
  }
}

void CCharTask::KillChildrenById(uint16_t charId) {
  std::erase_if(Children(), [charId](const TaskRef& ref) {
    auto* child = dynamic_cast<CCharTask*>(ref.Get());
    if (!child || child->state.charId != charId) return false;
    // The child leaves the list at once but still goes through its own Pass2 and Finish, so it can
    // score and make its death spawn.
    child->dead = 1;
    return true;
  });
}

void CCharTask::SignalAllById(FrameArgs* args, int32_t label, uint16_t charId) {
  for (CTaskControlBase* task : args->controller->tasks) {
    if (task->priority < PRI_SCREEN) continue;
    // Stopping here is correct only while the task list is sorted by ascending priority. The
    // sender is not excluded and gets the signal too if its layer and id match.
    if (task->priority > PRI_ITEM) break;
    auto* character = dynamic_cast<CCharTask*>(task);
    if (character && character->state.charId == charId) character->SetTypeByLabel(args, label);
  }
}

// The limits themselves still count as on the screen: x = 960 is inside, anything above it is out.
bool CCharTask::IsOffScreen(float x, float y) { return x < -320.0f || x > 960.0f || y < -240.0f || y > 720.0f; }

uint16_t CCharTask::AngleTo(CTaskControlBase* task) {
  auto* other = dynamic_cast<CCharTask*>(task);
  if (!other) return 0;
  return AngleToPoint(other->state.sprite.x, other->state.sprite.y);
}

uint16_t CCharTask::AngleToPoint(float x, float y) {
  const float dx = state.sprite.x - x;
  const float dy = state.sprite.y - y;
  // AngleFromDelta is not to be called with two zeros, so coinciding points are answered here.
  // From (100, 100) to (100, 50) the deltas are 0 and 50, which gives 1024, up.
  if (dx == 0.0f && dy == 0.0f) return 0;
  return static_cast<uint16_t>(AngleFromDelta(dx, dy));
}

float CCharTask::DistanceTo(CTaskControlBase* task) {
  auto* other = dynamic_cast<CCharTask*>(task);
  if (!other) return 0.0f;
  const float dx = state.sprite.x - other->state.sprite.x;
  if (dx == 0.0f) return 0.0f;
  return std::sqrt(2.0f * dx * dx);
}
