/*
 * Models a character as a plain state block and a task that runs a script over it. CharState
 * doubles as the spawn record: the constructor copies it whole, and afterwards script handlers,
 * movement and collision all work on that copy. The shared, read-only side, definitions, types and
 * instructions, is reached through FrameArgs by charId, typeIndex and pc. Switching the type also
 * moves pc, so a character's look and its script change together.
 */
#pragma once
// The script-driven character: enemies, shots, items, effects, the player and screen pieces.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/CTaskControlBase.h"
#include "graphics/SpriteItem.h"

class CCharacterData;
struct CharDefinition;
struct CharType;
struct FrameArgs;
struct ScriptInstruction;

// Number of Finish calls a dead character survives: two count down and the third requests
// deletion. Execute also compares against it to tell whether a death has been counted yet.
constexpr int32_t DEATH_DELAY = 2;
constexpr int CHAR_LOOP_LEVELS = 8;

// The state block of a character; also the record the spawn factory builds.
struct CharState {
  // Selects the definition, and is what the ById signals and kills match on.
  uint16_t charId = 0;
  // Also the damage dealt: OnHit subtracts the partner's hp from this character's own.
  int32_t hp = 0;
  // Distance covered per MoveStep; the tables supply the x and y shares of it.
  float speed = 0;
  // In 1/4096 of a turn. Not kept within 0..4095 by every writer, so normalise it before using it
  // as an index.
  int16_t direction = 0;
  // Index into the type list of all characters, not a position within the definition;
  // SetTypeByLabel adds firstType to get it.
  int32_t typeIndex = 0;
  // At 0 or below, a death gives no points and leaves the combo count and timer alone. Above 400,
  // with a multiplier over 1, it also shows the floating figures.
  int32_t scoreValue = 0;
  // Index of the next instruction in the one instruction list that all scripts share. Start points
  // it at the init block first and at the type's script afterwards.
  int32_t pc = 0;
  int8_t immediateDepth = 0;
  int32_t loopCount[CHAR_LOOP_LEVELS] = {};
  int32_t loopStart[CHAR_LOOP_LEVELS] = {};
  int32_t loopDepth = 0;
  int8_t budget = 0;
  // Animate calls since the last frame change; goes back to 0 when the type's period is reached.
  uint16_t animTick = 0;
  // Copied from the type. In OnHit, 1 loses hp to the partner, 2 dies from any hit whatever the
  // hp, and other values ignore the hit.
  uint16_t collisionType = 0;
  // Position in the type's own sprite list; Draw translates it into the sprite's rectIndex.
  int32_t animFrame = 0;
  // Four edges in the order plat::RECT takes them, copied from the type on each switch.
  int32_t hitBox[4] = {};
  // While set, OnHit has a hit to process and Draw uses the hit tint.
  uint8_t hitFlag = 0;
  // The other side of the hit, read only while hitFlag is set.
  TaskRef hitPartner;
  // The one field that Init carries over from the old state instead of taking it from the record.
  uint8_t grazeFlag = 0;
  // Position relative to a parent that is a character, otherwise absolute. MoveStep recomputes the
  // sprite position from these three, so a change made only to sprite.x, y or z is lost at the
  // next step.
  float localX = 0;
  float localY = 0;
  float localZ = 0;
  uint32_t flags = 0;
  int32_t shotAngle = 0;
  // Set together with dead when MoveStep removes the character for leaving the screen, which tells
  // that death apart from one by a hit.
  uint8_t leftScreen = 0;
  // Zeroed by Init along with counter, whatever the record says.
  int32_t age = 0;
  int32_t counter = 0;
  // What Draw hands to the draw cache. Its rectIndex and color are rewritten on each visible draw;
  // size, alpha, blend mode and offsets come from the type when it is switched and may then be
  // changed by the script.
  SpriteItem sprite{};
};

// The spawn factory's record: definition, initial type, direction normalised. parentSprite is the
// absolute position the character is placed relative to (nullptr: x, y are absolute).
// withDrawOffsets copies the type's draw offsets into the sprite.
CharState BuildSpawnRecord(const CCharacterData& data, uint16_t charId, float x, float y,
                           int32_t direction, float rotationZ, float speed,
                           const SpriteItem* parentSprite, bool withDrawOffsets);

// The most tasks alive at once, far above any real stage: a spawn past it (a script that spawns
// without end) is the game-data error.
constexpr size_t MAX_LIVE_CHARACTERS = 20000;
void CheckCharacterRoom(FrameArgs* args);

// Every opcode handler is responsible for pc itself: OpSetAlpha and its like call AdvancePc, while
// a handler that leaves pc alone makes the script stay on the same instruction. The handlers are
// virtual so that a subclass can give an opcode its own behaviour.
class CCharTask : public CTaskControlBase {
 public:
  using OpHandler = void (CCharTask::*)(FrameArgs*, const ScriptInstruction&);

  // Runs the init block before it returns, so the character may already have spawned others by
  // then. As in any base constructor, virtual calls made during it reach this class's versions and
  // not a subclass's overrides.
  CCharTask(const CharState& record, FrameArgs* args, CTaskControlBase* parentTask);
  // Without a parent; the local coordinates are then absolute.
  CCharTask(const CharState& record, FrameArgs* args);
  ~CCharTask() override;

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;
  void Finish(FrameArgs* args) override;
  void Execute(FrameArgs* args) override;

  // Points into the live task, so writes take effect at once and the pointer is good only as long
  // as the task exists.
  CharState* GetParams() { return &state; }
  // Loads the record only; the init block is run by Start, which needs the state in place.
  virtual void Init(const CharState& record);
  // What is left of the countdown; a value below DEATH_DELAY means Finish has already seen the
  // death.
  virtual int32_t DeathDelay();
  virtual bool HasLeftScreen();
  virtual void SetLeftScreen(bool left);
  // typeIndex counts over all types. Passing the current type does nothing at all, so it cannot be
  // used to restart the running script.
  virtual void SetType(FrameArgs* args, int32_t typeIndex);
  // Labels are resolved within the receiver's own definition, so one signal can lead different
  // characters to different types.
  virtual void SetTypeByLabel(FrameArgs* args, int32_t label);
  virtual void AddChild(CTaskControlBase* task);
  virtual void SignalChildren(FrameArgs* args, int32_t label);
  virtual void SignalChildrenById(FrameArgs* args, int32_t label, uint16_t charId);
  // Affects direct children only; their own children follow when they find their parent dead.
  virtual void KillChildrenById(uint16_t charId);
  virtual void SignalAllById(FrameArgs* args, int32_t label, uint16_t charId);
  // Needs Init first, since charId picks the init block and typeIndex the script that follows.
  // Also adds the boss hp bar when the type asks for one.
  virtual void Start(FrameArgs* args);
  // Can end the character: it sets dead when the parent has died or when the new position is off
  // the screen and the type may not stay there.
  virtual void MoveStep(FrameArgs* args);
  virtual void Animate(FrameArgs* args);
  virtual void SpawnAt(FrameArgs* args, uint16_t charId, float dx, float dy, uint16_t direction,
                       int32_t kind, float speed, CTaskControlBase* parentTask);
  virtual void SpawnFan(FrameArgs* args, uint16_t charId, float dx, float dy, int32_t direction,
                        int32_t kind, float speed, int32_t count, uint16_t spread,
                        CTaskControlBase* parentTask);
  virtual void SpawnOne(FrameArgs* args, uint16_t charId, float dx, float dy, int32_t direction,
                        float rotationZ, int32_t kind, float speed, CTaskControlBase* parentTask);
  // Used by both MoveStep and Pass2, so an override changes where a character is removed and also
  // where its death still pays out.
  virtual bool IsOffScreen(float x, float y);
  // True only when the hit killed this character. The partner is read but not changed, so its own
  // loss comes from its own OnHit.
  virtual bool OnHit(FrameArgs* args);
  virtual CCharTask* Spawn(FrameArgs* args, uint16_t charId, float x, float y, int32_t direction,
                           float rotationZ, int32_t kind, float speed, CTaskControlBase* parentTask);
  // Gives 0 for a task that is not a character and for one at the same spot. That is also the
  // direction along +x, so the result alone does not tell these cases apart.
  virtual uint16_t AngleTo(CTaskControlBase* task);
  virtual uint16_t AngleToPoint(float x, float y);
  virtual float DistanceTo(CTaskControlBase* task);
  virtual void SpawnFloatingPoint(FrameArgs* args, float x, float y, int32_t value, uint8_t alpha);
  virtual void SpawnFloatingRate(FrameArgs* args, float x, float y, int32_t multiplier, uint8_t alpha);

  // Flow control.
  virtual void OpHalt(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpJump(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpLoopBegin(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpLoopEnd(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpBlockBegin(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpBlockEnd(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfHpPercent(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfChildXRankDesc(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfChildXRank(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfChildYRankDesc(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfChildYRank(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfFamiliarEnergy(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfMovieLoaded(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfCharacter(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfPlayerMovingRight(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfPlayerMovingLeft(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfPlayerMovingDown(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfPlayerMovingUp(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfFullGauge(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfCounterEq(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfCounterLess(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfCounterGreater(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfChildCount(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfRandom(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIfDifficulty(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpNop(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetCounter(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddCounter(FrameArgs* args, const ScriptInstruction& insn);
  // Motion, appearance, children and spawning.
  virtual void OpSetSpeed(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddSpeed(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetDirection(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddDirection(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetRotation(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddRotation(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetPosition(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddPosition(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSpawn(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSpawnChild(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSpawnHere(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetScale(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddScale(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetAnimFrame(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetType(FrameArgs* args, const ScriptInstruction& insn);
  // An alpha out of range is ignored here, while OpAddAlpha stops at the limit: setting 300
  // changes nothing, adding 300 gives 255.
  virtual void OpSetAlpha(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddAlpha(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetBlend(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetDrawLayer(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddDrawLayer(FrameArgs* args, const ScriptInstruction& insn);
  // Enters the character in its parent's child list, which is what the child signals and kills
  // walk.
  virtual void OpAttachToParent(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpMoveToPoint(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSignalChildrenById(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpKillChildrenById(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetShotAngle(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddShotAngle(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAimShotAtPlayer(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpRandomShotAngle(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSpawnFan(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpRandomType(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpRandomDirection(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddRandomDirection(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSteerTo(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSteerToPlayer(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpFacePlayerVertically(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpFacePoint(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSignalAllById(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpChasePlayerX(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpChasePlayerY(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpShotAngleCeiling(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpShotAngleFloor(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSpawnChildAimed(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAimNearestEnemy(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddRandomShotAngle(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpShotAngleFromDirection(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAimEnemyById(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpRandomPosition(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddRandomPosition(FrameArgs* args, const ScriptInstruction& insn);
  // Game state, sound, movie and tasks.
  virtual void OpSound(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpDie(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpIncInvincible(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpDecInvincible(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetFamiliarEnergy(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddFamiliarEnergy(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpKillEnemiesAndBullets(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetSlowBullets(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddSlowBullets(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetBlur(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddBlur(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpHoldTimeline(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpReleaseTimeline(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpLoadMovie(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpStartMovie(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpStopMovie(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpEventMessage(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpBossBonus(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpAddScore(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpBulletsToNothing(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpClearBullets(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpFreeze(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpUnfreeze(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSetMusicFadeStep(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpCapHpPercent(FrameArgs* args, const ScriptInstruction& insn);
  // Bombs set or raised, kept within 0 to 5; no opcode reaches them.
  virtual void SetBombs(FrameArgs* args, const ScriptInstruction& insn);
  virtual void AddBombs(FrameArgs* args, const ScriptInstruction& insn);
  // Subclass hooks; nothing here (pc unchanged).
  virtual void OpHoming(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpSpawnFamiliars(FrameArgs* args, const ScriptInstruction& insn);
  virtual void OpPlayerControl(FrameArgs* args, const ScriptInstruction& insn);

  // Handler of each opcode value; nullptr where the opcode has none.
  static const std::array<OpHandler, 256> opcodeTable;

  // Public because characters read each other's: MoveStep takes the parent's sprite position and
  // OnHit the partner's hp.
  CharState state;
  // Stays full while the character lives and only goes down, from the first Finish that finds it
  // dead.
  int32_t deathDelay = DEATH_DELAY;

 protected:
  const CharDefinition& Definition(FrameArgs* args) const;
  // Looks the type up anew on each call. A reference obtained before running an instruction may
  // describe the previous type afterwards.
  const CharType& CurrentType(FrameArgs* args) const;
  // Runs the instruction at pc through the opcode table.
  void ExecuteInstruction(FrameArgs* args);

  // pc + 1.
  void AdvancePc();

 private:
  void IfChildRank(const ScriptInstruction& insn, bool useY, bool descending);
  // Turns the direction by step towards target (opcodes 68, 69).
  void SteerTowards(int32_t target, uint16_t step);
  // Direction towards the enemy when within limit of it (opcodes 92, 98).
  void AimAtEnemy(CCharTask* enemy, int32_t limit);
};

// The first task of the player layer as a character, or nullptr.
CCharTask* FindPlayer(FrameArgs* args);

// Most instructions one frame, or one init block with the init blocks it runs by spawning, may run
// before the script counts as broken.
constexpr int32_t SCRIPT_INSTRUCTION_CAP = 100000;
