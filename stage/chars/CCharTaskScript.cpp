// The script interpreter, the opcode table and the flow-control opcodes.
#include <algorithm>

#include "core/FrameArgs.h"
#include "graphics/CMovieTexture.h"
#include "scenes/GameStatus.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/MovieSlot.h"
#include "stage/chars/ScriptArith.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/GameDataError.h"

namespace {

// Depth 0 means "no open loop", so open loops use the slots from 1 up to this number and slot 0
// stays free.
constexpr int32_t MAX_LOOP_DEPTH = CHAR_LOOP_LEVELS - 1;
constexpr int32_t MAX_BOMBS = 5;

// Wraps in 8 bits, so 127 plus 1 gives -128. The budget can go the other way too: it falls by one
// per instruction inside a block, and below -128 it comes round to 127.
int8_t AddInt8(int8_t value, int delta) { return static_cast<int8_t>(static_cast<uint8_t>(value + delta)); }

// The index is the opcode number found in the script data, so moving an entry changes the meaning
// of existing scripts. Slots that are not filled, such as 25 to 30 and 107 to 127, stay null, and
// ExecuteInstruction reports them as data errors.
constexpr std::array<CCharTask::OpHandler, 256> BuildOpcodeTable() {
  std::array<CCharTask::OpHandler, 256> table{};
  table[0] = &CCharTask::OpHalt;
  table[1] = &CCharTask::OpJump;
  table[2] = &CCharTask::OpLoopBegin;
  table[3] = &CCharTask::OpLoopEnd;
  table[4] = &CCharTask::OpBlockBegin;
  table[5] = &CCharTask::OpBlockEnd;
  table[6] = &CCharTask::OpIfHpPercent;
  table[7] = &CCharTask::OpIfChildXRankDesc;
  table[8] = &CCharTask::OpIfChildXRank;
  table[9] = &CCharTask::OpIfChildYRankDesc;
  table[10] = &CCharTask::OpIfChildYRank;
  table[11] = &CCharTask::OpIfFamiliarEnergy;
  table[12] = &CCharTask::OpIfMovieLoaded;
  table[13] = &CCharTask::OpIfCharacter;
  table[14] = &CCharTask::OpIfPlayerMovingRight;
  table[15] = &CCharTask::OpIfPlayerMovingLeft;
  table[16] = &CCharTask::OpIfPlayerMovingDown;
  table[17] = &CCharTask::OpIfPlayerMovingUp;
  table[18] = &CCharTask::OpIfFullGauge;
  table[19] = &CCharTask::OpIfCounterEq;
  table[20] = &CCharTask::OpIfCounterLess;
  table[21] = &CCharTask::OpIfCounterGreater;
  table[22] = &CCharTask::OpIfChildCount;
  table[23] = &CCharTask::OpIfRandom;
  table[24] = &CCharTask::OpIfDifficulty;
  table[31] = &CCharTask::OpNop;
  table[32] = &CCharTask::OpSetSpeed;
  table[33] = &CCharTask::OpAddSpeed;
  table[34] = &CCharTask::OpSetDirection;
  table[35] = &CCharTask::OpAddDirection;
  table[36] = &CCharTask::OpSetRotation;
  table[37] = &CCharTask::OpAddRotation;
  table[38] = &CCharTask::OpSetPosition;
  table[39] = &CCharTask::OpAddPosition;
  table[40] = &CCharTask::OpSpawn;
  table[41] = &CCharTask::OpSpawnHere;
  table[42] = &CCharTask::OpSound;
  table[43] = &CCharTask::OpSetScale;
  table[44] = &CCharTask::OpAddScale;
  table[45] = &CCharTask::OpDie;
  table[46] = &CCharTask::OpSetAnimFrame;
  table[47] = &CCharTask::OpSpawnChild;
  table[48] = &CCharTask::OpIncInvincible;
  table[49] = &CCharTask::OpDecInvincible;
  table[50] = &CCharTask::OpSetType;
  table[51] = &CCharTask::OpSetAlpha;
  table[52] = &CCharTask::OpAddAlpha;
  table[53] = &CCharTask::OpSetBlend;
  table[54] = &CCharTask::OpSetDrawLayer;
  table[55] = &CCharTask::OpAddDrawLayer;
  table[56] = &CCharTask::OpAttachToParent;
  table[57] = &CCharTask::OpMoveToPoint;
  table[58] = &CCharTask::OpSignalChildrenById;
  table[59] = &CCharTask::OpKillChildrenById;
  table[60] = &CCharTask::OpSetShotAngle;
  table[61] = &CCharTask::OpAddShotAngle;
  table[62] = &CCharTask::OpAimShotAtPlayer;
  table[63] = &CCharTask::OpRandomShotAngle;
  table[64] = &CCharTask::OpSpawnFan;
  table[65] = &CCharTask::OpRandomType;
  table[66] = &CCharTask::OpRandomDirection;
  table[67] = &CCharTask::OpAddRandomDirection;
  table[68] = &CCharTask::OpSteerTo;
  table[69] = &CCharTask::OpSteerToPlayer;
  table[70] = &CCharTask::OpSetFamiliarEnergy;
  table[71] = &CCharTask::OpAddFamiliarEnergy;
  table[72] = &CCharTask::OpKillEnemiesAndBullets;
  table[73] = &CCharTask::OpSetSlowBullets;
  table[74] = &CCharTask::OpAddSlowBullets;
  table[75] = &CCharTask::OpSetBlur;
  table[76] = &CCharTask::OpAddBlur;
  table[77] = &CCharTask::OpFacePlayerVertically;
  table[78] = &CCharTask::OpFacePoint;
  table[79] = &CCharTask::OpSignalAllById;
  table[80] = &CCharTask::OpHoldTimeline;
  table[81] = &CCharTask::OpReleaseTimeline;
  table[82] = &CCharTask::OpLoadMovie;
  table[83] = &CCharTask::OpStartMovie;
  table[84] = &CCharTask::OpStopMovie;
  table[85] = &CCharTask::OpEventMessage;
  table[86] = &CCharTask::OpChasePlayerX;
  table[87] = &CCharTask::OpChasePlayerY;
  table[88] = &CCharTask::OpBossBonus;
  table[89] = &CCharTask::OpShotAngleCeiling;
  table[90] = &CCharTask::OpShotAngleFloor;
  table[91] = &CCharTask::OpSpawnChildAimed;
  table[92] = &CCharTask::OpAimNearestEnemy;
  table[93] = &CCharTask::OpSetCounter;
  table[94] = &CCharTask::OpAddCounter;
  table[95] = &CCharTask::OpAddRandomShotAngle;
  table[96] = &CCharTask::OpAddScore;
  table[97] = &CCharTask::OpShotAngleFromDirection;
  table[98] = &CCharTask::OpAimEnemyById;
  table[99] = &CCharTask::OpBulletsToNothing;
  table[100] = &CCharTask::OpClearBullets;
  table[101] = &CCharTask::OpRandomPosition;
  table[102] = &CCharTask::OpAddRandomPosition;
  table[103] = &CCharTask::OpFreeze;
  table[104] = &CCharTask::OpUnfreeze;
  table[105] = &CCharTask::OpSetMusicFadeStep;
  table[106] = &CCharTask::OpCapHpPercent;
  // The bodies this class gives to opcodes 128 to 130 are empty and do not move the program
  // counter.
  table[128] = &CCharTask::OpPlayerControl;
  table[129] = &CCharTask::OpHoming;
  table[130] = &CCharTask::OpSpawnFamiliars;
  return table;
}

}  // namespace

const std::array<CCharTask::OpHandler, 256> CCharTask::opcodeTable = BuildOpcodeTable();

// Runs the one instruction at the program counter. Nothing here moves the counter: each handler
// must advance it or jump, and one that does neither is run again next time.
void CCharTask::ExecuteInstruction(FrameArgs* args) {
  const ScriptInstruction& insn = args->charData->Instruction(static_cast<uint32_t>(state.pc));
  // The range test comes before the lookup, so an opcode of 256 or more becomes the same data
  // error as an empty slot.
  OpHandler handler = insn.opcode < opcodeTable.size() ? opcodeTable[insn.opcode] : nullptr;
  if (!handler) GameDataError("ScriptOpcode", insn.opcode);
  (this->*handler)(args, insn);
}

// One frame of a character: age, hit handling, script, animation, movement. A frozen character
// returns before the age is raised, so its age, script and movement all pause together unless its
// type ignores the freeze.
void CCharTask::Move(FrameArgs* args) {
  const CharType& type = CurrentType(args);
  if (args->status->freeze && !(type.flags & CHARTYPE_IGNORE_FREEZE)) return;
  state.age = WrapAdd(state.age, 1);
  // A true result ends the frame here: no instruction runs and the character is neither animated
  // nor moved.
  if (OnHit(args)) return;
  // Outside a block one instruction runs per frame. Loop opcodes hand their unit back, so they
  // cost nothing, and a block runs on until its depth returns to 0. Both values start afresh each
  // frame.
  state.budget = 1;
  state.immediateDepth = 0;
  // A block holding two plain instructions takes the budget from 1 to -3 over begin, both
  // instructions and end. The loop stops after the end because neither value is above 0 any more.
  for (int32_t executed = 0; state.budget > 0 || state.immediateDepth > 0; ++executed) {
    // Guards against a script that never gives up the frame, such as a jump back within an open
    // block. Exactly SCRIPT_INSTRUCTION_CAP instructions may run; needing one more is a data
    // error.
    if (executed == SCRIPT_INSTRUCTION_CAP) GameDataError("script frame", static_cast<uint32_t>(state.pc));
    state.budget = AddInt8(state.budget, -1);
    ExecuteInstruction(args);
  }
  // Animation and movement come after the script, so they work on the state this frame's
  // instructions left.
  Animate(args);
  MoveStep(args);
}

// Leaves the program counter on itself, so the script rests here while animation and movement go
// on each frame. Within an open block it would repeat until the instruction cap is hit.
void CCharTask::OpHalt(FrameArgs*, const ScriptInstruction&) {}

// The operand is an absolute instruction index, not an offset. Loop levels that are open stay
// open.
void CCharTask::OpJump(FrameArgs*, const ScriptInstruction& insn) { state.pc = insn.I(0); }

void CCharTask::OpLoopBegin(FrameArgs*, const ScriptInstruction& insn) {
  // Checked before the increment, so the new depth cannot pass the last slot of the loop arrays.
  if (state.loopDepth >= MAX_LOOP_DEPTH) GameDataError("loop level", static_cast<uint32_t>(state.loopDepth) + 1);
  ++state.loopDepth;
  state.loopCount[state.loopDepth] = insn.I(0);
  // Stores the index of the loop instruction itself. OpLoopEnd goes back to the one after it,
  // because running this opcode again would open another level.
  state.loopStart[state.loopDepth] = state.pc;
  state.pc = WrapAdd(state.pc, 1);
  state.budget = AddInt8(state.budget, 1);
}

void CCharTask::OpLoopEnd(FrameArgs*, const ScriptInstruction&) {
  if (state.loopDepth <= 0) GameDataError("loop level", static_cast<uint32_t>(state.loopDepth));
  const int32_t depth = state.loopDepth;
  // The count is lowered after the body has run, so a count of 3 gives three passes, and 0 or 1
  // both give one.
  state.loopCount[depth] = WrapAdd(state.loopCount[depth], -1);
  if (state.loopCount[depth] > 0) {
    state.pc = WrapAdd(state.loopStart[depth], 1);
  } else {
    // Closing the level makes the enclosing loop, if there is one, the current one again.
    state.loopStart[depth] = 0;
    --state.loopDepth;
    state.pc = WrapAdd(state.pc, 1);
  }
  state.budget = AddInt8(state.budget, 1);
}

// Blocks nest by counting: all instructions up to the matching end run in the same frame. The
// depth does not outlive the frame, since Move sets it back to 0.
void CCharTask::OpBlockBegin(FrameArgs*, const ScriptInstruction&) {
  state.immediateDepth = AddInt8(state.immediateDepth, 1);
  state.pc = WrapAdd(state.pc, 1);
}

void CCharTask::OpBlockEnd(FrameArgs*, const ScriptInstruction&) {
  state.immediateDepth = AddInt8(state.immediateDepth, -1);
  state.pc = WrapAdd(state.pc, 1);
}

void CCharTask::OpIfHpPercent(FrameArgs* args, const ScriptInstruction& insn) {
  const int32_t maxHp = Definition(args).maxHp;
  // Avoids dividing by 0: a definition without hit points takes the same branch as a character
  // above the threshold.
  if (maxHp == 0) {
    state.pc = insn.I(2);
    return;
  }
  const float ratio = static_cast<float>(state.hp) / static_cast<float>(maxHp);
  // The fraction is cut off before comparing: 505 of 1000 gives 50, which is not above an operand
  // of 50, so op1 is taken.
  const int32_t percent = TruncToInt32(ratio * 100.0f);
  state.pc = percent > insn.I(0) ? insn.I(2) : insn.I(1);
}

void CCharTask::IfChildRank(const ScriptInstruction& insn, bool useY, bool descending) {
  CTaskControlBase* owner = parent.Get();
  // Without a parent there is nothing to rank against, so the script simply goes on with the next
  // instruction.
  if (!owner) {
    state.pc = WrapAdd(state.pc, 1);
    return;
  }
  const int32_t rank = insn.I(0);
  // A rank below 1 is met by any position, since at least 0 siblings always lie beyond.
  if (rank < 1) {
    state.pc = insn.I(2);
    return;
  }
  // The rank-th value in sorted order lies beyond our own exactly when at least rank values do,
  // so counting answers without sorting a copy.
  const float own = useY ? state.localY : state.localX;
  size_t siblings = 0;
  int32_t beyondCount = 0;
  for (const TaskRef& ref : owner->Children()) {
    auto* child = dynamic_cast<CCharTask*>(ref.Get());
    // Skips references whose task is gone and children that are not characters; neither counts as
    // a sibling.
    if (!child) continue;
    ++siblings;
    const float v = useY ? child->state.localY : child->state.localX;
    // The comparison is strict, so the character itself and siblings level with it do not count as
    // beyond. Descending, rank 2, with x values 10, 30, 50 and 70: the one at 30 has two beyond it
    // and takes op2, the one at 50 has one and takes op1.
    if (descending ? v > own : v < own) ++beyondCount;
  }
  // Rank 2 needs at least three character children. With fewer the answer is op1, whatever their
  // positions.
  if (siblings <= static_cast<size_t>(rank)) {
    state.pc = insn.I(1);
    return;
  }
  state.pc = beyondCount >= rank ? insn.I(2) : insn.I(1);
}

void CCharTask::OpIfChildXRankDesc(FrameArgs*, const ScriptInstruction& insn) { IfChildRank(insn, false, true); }
void CCharTask::OpIfChildXRank(FrameArgs*, const ScriptInstruction& insn) { IfChildRank(insn, false, false); }
void CCharTask::OpIfChildYRankDesc(FrameArgs*, const ScriptInstruction& insn) { IfChildRank(insn, true, true); }
void CCharTask::OpIfChildYRank(FrameArgs*, const ScriptInstruction& insn) { IfChildRank(insn, true, false); }

void CCharTask::OpIfFamiliarEnergy(FrameArgs* args, const ScriptInstruction& insn) {
  state.pc = args->status->familiarEnergy > insn.I(0) ? insn.I(2) : insn.I(1);
}

void CCharTask::OpIfMovieLoaded(FrameArgs* args, const ScriptInstruction& insn) {
  CMovieTexture* movie = GetMovieTexture(args);
  // With no movie texture the program counter stays here, so the test is repeated on the next
  // frame.
  if (!movie) return;
  // A movie that failed to load counts as loaded: the script goes on without it.
  state.pc = movie->loaded || movie->loadFailed ? insn.I(0) : insn.I(1);
}

void CCharTask::OpIfCharacter(FrameArgs* args, const ScriptInstruction& insn) {
  state.pc = args->status->character == insn.I(0) ? insn.I(1) : insn.I(2);
}

void CCharTask::OpIfPlayerMovingRight(FrameArgs* args, const ScriptInstruction& insn) {
  // A player who has not moved along the axis takes op1, so "not right" does not mean "left". The
  // other three movement tests work the same way.
  state.pc = args->status->playerX > args->status->prevPlayerX ? insn.I(0) : insn.I(1);
}

void CCharTask::OpIfPlayerMovingLeft(FrameArgs* args, const ScriptInstruction& insn) {
  state.pc = args->status->playerX < args->status->prevPlayerX ? insn.I(0) : insn.I(1);
}

void CCharTask::OpIfPlayerMovingDown(FrameArgs* args, const ScriptInstruction& insn) {
  state.pc = args->status->playerY > args->status->prevPlayerY ? insn.I(0) : insn.I(1);
}

void CCharTask::OpIfPlayerMovingUp(FrameArgs* args, const ScriptInstruction& insn) {
  state.pc = args->status->playerY < args->status->prevPlayerY ? insn.I(0) : insn.I(1);
}

void CCharTask::OpIfFullGauge(FrameArgs* args, const ScriptInstruction& insn) {
  state.pc = args->status->fullGaugeMode ? insn.I(0) : insn.I(1);
}

void CCharTask::OpIfCounterEq(FrameArgs*, const ScriptInstruction& insn) {
  state.pc = state.counter == insn.I(0) ? insn.I(1) : insn.I(2);
}

// When the condition holds this jumps to op2, as do the greater, random and child count tests.
// OpIfCounterEq, OpIfCharacter and OpIfDifficulty jump to op1 on a match, so the operands are not
// interchangeable between them.
void CCharTask::OpIfCounterLess(FrameArgs*, const ScriptInstruction& insn) {
  state.pc = state.counter < insn.I(0) ? insn.I(2) : insn.I(1);
}

void CCharTask::OpIfCounterGreater(FrameArgs*, const ScriptInstruction& insn) {
  state.pc = state.counter > insn.I(0) ? insn.I(2) : insn.I(1);
}

void CCharTask::OpIfChildCount(FrameArgs*, const ScriptInstruction& insn) {
  // Drops all open loops, so a script can leave a loop through this branch without using up
  // levels. Of the branch opcodes here only this one and OpIfRandom do so.
  state.loopDepth = 0;
  // The count is unsigned: the operand is compared as an unsigned value.
  state.pc = ChildCount() < static_cast<uint32_t>(insn.I(0)) ? insn.I(2) : insn.I(1);
}

void CCharTask::OpIfRandom(FrameArgs*, const ScriptInstruction& insn) {
  // Must come before the remainder, since an integer division by 0 is undefined.
  if (insn.I(0) == 0) GameDataError("IfRandom divisor", 0);
  const int32_t r = Random() % insn.I(0);
  state.loopDepth = 0;
  // With a divisor of 100 and op1 of 30, remainders 0 to 29 go to op2 and 30 to 99 to op3, which
  // is roughly a 30 percent chance.
  state.pc = r < insn.I(1) ? insn.I(2) : insn.I(3);
}

void CCharTask::OpIfDifficulty(FrameArgs* args, const ScriptInstruction& insn) {
  state.pc = args->status->difficulty == insn.I(0) ? insn.I(1) : insn.I(2);
}

void CCharTask::AdvancePc() { state.pc = WrapAdd(state.pc, 1); }

void CCharTask::OpNop(FrameArgs*, const ScriptInstruction&) { AdvancePc(); }

void CCharTask::OpSetCounter(FrameArgs*, const ScriptInstruction& insn) {
  state.pc = WrapAdd(state.pc, 1);
  state.counter = insn.I(0);
}

void CCharTask::OpAddCounter(FrameArgs*, const ScriptInstruction& insn) {
  state.pc = WrapAdd(state.pc, 1);
  // Wraps round on overflow instead of running into undefined signed arithmetic.
  state.counter = WrapAdd(state.counter, insn.I(0));
}

void CCharTask::SetBombs(FrameArgs* args, const ScriptInstruction& insn) {
  args->status->bombs = std::clamp(insn.I(0), 0, MAX_BOMBS);
  state.pc = WrapAdd(state.pc, 1);
}

void CCharTask::AddBombs(FrameArgs* args, const ScriptInstruction& insn) {
  // The sum is clamped, not the operand: 4 plus 3 stores 5, and taking away more than there are
  // stores 0.
  args->status->bombs = std::clamp(WrapAdd(args->status->bombs, insn.I(0)), 0, MAX_BOMBS);
  state.pc = WrapAdd(state.pc, 1);
}

void CCharTask::OpHoming(FrameArgs*, const ScriptInstruction&) {}
void CCharTask::OpSpawnFamiliars(FrameArgs*, const ScriptInstruction&) {}
void CCharTask::OpPlayerControl(FrameArgs*, const ScriptInstruction&) {}
