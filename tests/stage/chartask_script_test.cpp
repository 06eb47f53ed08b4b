// The script interpreter: budget, loops, immediate blocks, jumps and the flow-control opcodes.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <span>
#include <string>

#include "stage/chars/Angles.h"
#include "tests/stage/CharWorld.h"

namespace {

using q7test::CharWorld;
using q7test::GameDataFailure;

// One character (id 0) whose type script starts at label "run"; its init block halts at once.
std::string OneCharacter(const std::string& script, const std::string& init = "  Halt\n") {
  // With the default init block, instruction 0 is its Halt and the script under test starts at
  // instruction 1, which is why tests fetch Instruction(1). Flags 0x09 hide the character and keep
  // it alive off screen.
  return "def c hp=100 init=@init initial=@t\n"
         "type t script=@run flags=0x09\n"
         "init:\n" + init + "run:\n" + script;
}

std::string Repeat(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

// Counter after each of the frames.
std::vector<int32_t> CounterPerFrame(const std::string& script, int frames) {
  // A new world for each call, so the counter starts at 0 and shows exactly which instructions the
  // script has got through.
  CharWorld world(OneCharacter(script));
  CCharTask* c = world.Spawn(0);
  std::vector<int32_t> out;
  // The counter is sampled between frames: a step of 3 in one entry means three AddCounter 1 ran
  // in that frame.
  for (int i = 0; i < frames; ++i) {
    world.Frame();
    out.push_back(c->state.counter);
  }
  return out;
}

TEST(CharScript, OneInstructionPerFrameAndLoopsCostNothing) {
  // 2(3), X, 3, Y: X in three consecutive frames, Y in the fourth.
  EXPECT_EQ(CounterPerFrame("  LoopBegin 3\n  AddCounter 1\n  LoopEnd\n  AddCounter 100\n  Halt\n", 5),
            (std::vector<int32_t>{1, 2, 3, 103, 103}));
  // A count of 0 or less runs the body once.
  EXPECT_EQ(CounterPerFrame("  LoopBegin 0\n  AddCounter 1\n  LoopEnd\n  AddCounter 100\n  Halt\n", 3),
            (std::vector<int32_t>{1, 101, 101}));
  // Nested loops: 2 x 3 bodies, then the tail.
  EXPECT_EQ(CounterPerFrame("  LoopBegin 2\n  LoopBegin 3\n  AddCounter 1\n  LoopEnd\n  LoopEnd\n"
                            "  AddCounter 100\n  Halt\n",
                            7),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 106}));
  // Plain instructions: one per frame.
  EXPECT_EQ(CounterPerFrame("  AddCounter 1\n  Nop\n  SetCounter 7\n  Halt\n", 4),
            (std::vector<int32_t>{1, 1, 7, 7}));
}

TEST(CharScript, ImmediateBlockRunsInOneFrame) {
  // 4, A, B, C, 5, D: A, B and C in the first frame, D in the next.
  EXPECT_EQ(CounterPerFrame("  BlockBegin\n  AddCounter 1\n  AddCounter 1\n  AddCounter 1\n  BlockEnd\n"
                            "  AddCounter 100\n  Halt\n",
                            3),
            (std::vector<int32_t>{3, 103, 103}));
}

TEST(CharScript, BudgetIsEightBitsWide) {
  // A block of 129 instructions takes the budget from 0 through -128 to 127; after the block end
  // 126 more instructions run in the same frame.
  const std::string script = "  BlockBegin\n" + Repeat("  AddCounter 1\n", 129) + "  BlockEnd\n" +
                             Repeat("  AddCounter 1000\n", 200) + "  Halt\n";
  // Frame one gives 129 + 126000. The second frame adds a single 1000, so what was left of the
  // large budget does not carry over. The 200 repeats are more than the 127 used, so the script
  // cannot reach its Halt and hide an error in the count.
  EXPECT_EQ(CounterPerFrame(script, 2), (std::vector<int32_t>{129 + 126 * 1000, 129 + 127 * 1000}));
}

// A jump uses up the frame's instruction like any plain one. If it were free, a script that waits
// by jumping to itself would never give the frame back.
TEST(CharScript, JumpToItselfRunsOncePerFrame) {
  CharWorld world(OneCharacter("  AddCounter 1\nself:\n  Jump @self\n"));
  CCharTask* c = world.Spawn(0);
  for (int i = 0; i < 3; ++i) world.Frame();
  EXPECT_EQ(c->state.counter, 1);
  // Instruction 0 is the init Halt, 1 the AddCounter and 2 the Jump, so pc rests on the jump
  // itself.
  EXPECT_EQ(c->state.pc, 2);
}

TEST(CharScript, InitBlockRunsInTheConstructorWithoutBudget) {
  CharWorld world(OneCharacter("  Halt\n", "  LoopBegin 5\n  AddCounter 2\n  LoopEnd\n  Halt\n"));
  CCharTask* c = world.Spawn(0);
  // No frame has run yet: the five loop passes of 2 were all made while the character was being
  // constructed.
  EXPECT_EQ(c->state.counter, 10);
  // The init block fills instructions 0 to 3 (LoopBegin, AddCounter, LoopEnd, Halt), so the type's
  // script begins at 4.
  EXPECT_EQ(c->state.pc, 4);  // the type's script entry
}

// Branches: (state set-up, instruction, expected pc). The targets are 100, 200 and 300.
struct BranchCase {
  const char* name;
  // Runs after the spawn and before the instruction, so it can change both the world's status and
  // the new character.
  std::function<void(CharWorld&, CCharTask&)> setUp;
  std::string instruction;
  int32_t pc;
};

TEST(CharScript, ConditionalOpcodesChooseTheirTargets) {
  // The target taken when the condition holds differs by opcode: IfCounterEq 4 goes to 100 when
  // the counter is 4, while IfCounterLess 4 goes to 200 when it is 3. Check the opcode's own row
  // before writing a script or changing a handler.
  const BranchCase cases[] = {
      {"hp 50% > 49", [](CharWorld&, CCharTask& c) { c.state.hp = 50; }, "IfHpPercent 49 100 200", 200},
      {"hp 50% > 50", [](CharWorld&, CCharTask& c) { c.state.hp = 50; }, "IfHpPercent 50 100 200", 100},
      {"energy > op0", [](CharWorld& w, CCharTask&) { w.status.familiarEnergy = 11; }, "IfFamiliarEnergy 10 100 200", 200},
      {"energy = op0", [](CharWorld& w, CCharTask&) { w.status.familiarEnergy = 10; }, "IfFamiliarEnergy 10 100 200", 100},
      {"character equal", [](CharWorld& w, CCharTask&) { w.status.character = 2; }, "IfCharacter 2 100 200", 100},
      {"character differs", [](CharWorld& w, CCharTask&) { w.status.character = 1; }, "IfCharacter 2 100 200", 200},
      {"moving right", [](CharWorld& w, CCharTask&) { w.status.playerX = 1; }, "IfPlayerMovingRight 100 200", 100},
      {"not moving left", [](CharWorld& w, CCharTask&) { w.status.playerX = 1; }, "IfPlayerMovingLeft 100 200", 200},
      {"moving down", [](CharWorld& w, CCharTask&) { w.status.playerY = 1; }, "IfPlayerMovingDown 100 200", 100},
      {"moving up", [](CharWorld& w, CCharTask&) { w.status.playerY = -1; }, "IfPlayerMovingUp 100 200", 100},
      {"full gauge", [](CharWorld& w, CCharTask&) { w.status.fullGaugeMode = 1; }, "IfFullGauge 100 200", 100},
      {"counter equal", [](CharWorld&, CCharTask& c) { c.state.counter = 4; }, "IfCounterEq 4 100 200", 100},
      {"counter less", [](CharWorld&, CCharTask& c) { c.state.counter = 3; }, "IfCounterLess 4 100 200", 200},
      {"counter not less", [](CharWorld&, CCharTask& c) { c.state.counter = 4; }, "IfCounterLess 4 100 200", 100},
      {"counter greater", [](CharWorld&, CCharTask& c) { c.state.counter = 5; }, "IfCounterGreater 4 100 200", 200},
      {"no children < 1", [](CharWorld&, CCharTask&) {}, "IfChildCount 1 100 200", 200},
      {"no children < 0", [](CharWorld&, CCharTask&) {}, "IfChildCount 0 100 200", 100},
      {"difficulty equal", [](CharWorld& w, CCharTask&) { w.status.difficulty = 1; }, "IfDifficulty 1 100 200", 100},
      {"difficulty differs", [](CharWorld&, CCharTask&) {}, "IfDifficulty 1 100 200", 200},
  };
  for (const BranchCase& c : cases) {
    // Each case gets its own world, so status values set by one row cannot reach the next.
    CharWorld world(OneCharacter("  " + c.instruction + "\n"));
    CCharTask* task = world.Spawn(0);
    c.setUp(world, *task);
    task->state.loopDepth = 3;
    // The handler is called through the opcode table without running a frame. That lets the
    // targets 100 and 200 lie outside this tiny script: they are only stored in pc, never fetched.
    const ScriptInstruction insn = world.data.Instruction(static_cast<uint32_t>(task->state.pc));
    (task->*CCharTask::opcodeTable[insn.opcode])(&world.args, insn);
    EXPECT_EQ(task->state.pc, c.pc) << c.name;
  }
}

TEST(CharScript, HpPercentWithoutMaxHpTakesTheSecondTarget) {
  CharWorld world("def c hp=0 init=@h initial=@t\ntype t script=@x flags=1\nh:\n  Halt\nx:\n  IfHpPercent -50 100 200\n");
  CCharTask* c = world.Spawn(0);
  // A maximum hp of 0 leaves nothing to divide by, so the handler has to reach a target without
  // computing a percentage from it.
  c->OpIfHpPercent(&world.args, world.data.Instruction(1));
  EXPECT_EQ(c->state.pc, 200);
}

TEST(CharScript, RandomTestDrawsOnceAndClosesLoops) {
  CharWorld world(OneCharacter("  IfRandom 100 42 100 200\n"));
  CCharTask* c = world.Spawn(0);
  c->state.loopDepth = 2;
  SeedRandom(1);
  // The draw is reduced modulo 100 and compared with 42: 41 is just below, so the first target is
  // taken. One less in the threshold would choose the other.
  c->OpIfRandom(&world.args, world.data.Instruction(1));  // first draw after seed 1 is 41
  EXPECT_EQ(c->state.pc, 100);
  EXPECT_EQ(c->state.loopDepth, 0);
  SeedRandom(1);
  Random();
  // The second draw is read by hand first. After reseeding, two runs of the opcode must end on the
  // branch this number selects, which ties each run to one draw.
  const int second = Random();
  SeedRandom(1);
  c->OpIfRandom(&world.args, world.data.Instruction(1));
  c->OpIfRandom(&world.args, world.data.Instruction(1));
  EXPECT_EQ(c->state.pc, second % 100 < 42 ? 100 : 200);
}

// A rank opcode (7 to 10) with the rank, not-beyond target 200 and beyond target 300, and the pc
// it leaves.
struct RankCase {
  uint32_t opcode;
  // Ranks count from 1 and need not match a child: 0 and -1 are legal and count as passed.
  int32_t rank;
  int32_t pc;
};

void ExpectRankJumps(CharWorld& world, CCharTask* tester, std::span<const RankCase> cases) {
  for (const RankCase& c : cases) {
    ScriptInstruction insn{};
    insn.opcode = c.opcode;
    insn.op[0] = c.rank;
    insn.op[1] = 200;
    insn.op[2] = 300;
    // 5 is neither target, so a handler that fails to jump shows up in the check.
    tester->state.pc = 5;
    (tester->*CCharTask::opcodeTable[c.opcode])(&world.args, insn);
    EXPECT_EQ(tester->state.pc, c.pc) << "opcode " << c.opcode << " rank " << c.rank;
  }
}

TEST(CharScript, ChildRankOpcodes) {
  // Seven children at local x 10 .. 70 (y likewise); the tester sits at 45 and is not listed.
  CharWorld world(OneCharacter("  Halt\n"));
  CCharTask* parent = world.Spawn(0);
  for (int i = 1; i <= 7; ++i) {
    // The parent stands at 0,0, so local and screen positions are the same. AddChild is a separate
    // step because spawning with a parent does not put the child in its list.
    CCharTask* child = world.Spawn(0, 10.0f * i, 10.0f * i, 0, -1, 0, parent);
    parent->AddChild(child);
  }
  CCharTask* tester = world.Spawn(0, 45, 45, 0, -1, 0, parent);
  // Opcode 7 ranks x downwards: rank 3 is the child at 50, and 45 comes after it, so 300. Opcode 8
  // ranks upwards: rank 3 is 30, also passed, but rank 6 is 60, which 45 has not reached, so 200.
  const RankCase cases[] = {
      {7, 3, 300},  {8, 3, 300}, {7, 6, 200}, {8, 6, 200}, {7, 7, 200}, {8, 7, 200},
      {9, 3, 300},  {10, 3, 300}, {9, 6, 200}, {10, 6, 200}, {7, 0, 300}, {10, -1, 300},
  };
  ExpectRankJumps(world, tester, cases);
  // Without a parent the rank tests go on with the next instruction.
  CCharTask* orphan = world.Spawn(0, 45, 45);
  // Both targets are ignored here: pc goes from 5 to 6.
  ScriptInstruction insn{7, {3, 200, 300}};
  orphan->state.pc = 5;
  orphan->OpIfChildXRankDesc(&world.args, insn);
  EXPECT_EQ(orphan->state.pc, 6);
}

TEST(CharScript, ChildRanksPutNanPositionsAfterEveryNumber) {
  // Two children at a NaN position first, then 10, 20, 30; the tester sits at 25.
  CharWorld world(OneCharacter("  Halt\n"));
  CCharTask* parent = world.Spawn(0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN compares false with every number, so a plain less-than gives no consistent order.
  // Listing the NaN children first shows that the ranking moves them to the end instead of leaving
  // them in place.
  for (float at : {nan, nan, 10.0f, 20.0f, 30.0f}) {
    CCharTask* child = world.Spawn(0, at, at, 0, -1, 0, parent);
    parent->AddChild(child);
  }
  CCharTask* tester = world.Spawn(0, 25, 25, 0, -1, 0, parent);
  // Upwards the order is 10, 20, 30, NaN, NaN. The tester at 25 has passed rank 2 (20) but not
  // rank 3 (30), and a NaN at rank 4 counts as not passed. Downwards, rank 1 is 30 and is passed,
  // rank 2 is 20 and is not.
  const RankCase cases[] = {
      {8, 2, 300}, {8, 3, 200}, {8, 4, 200}, {10, 2, 300}, {10, 4, 200},
      {7, 1, 300}, {7, 2, 200}, {7, 4, 200}, {9, 1, 300},  {9, 3, 200},
  };
  ExpectRankJumps(world, tester, cases);
}

TEST(CharScript, BrokenScriptsAreTheGameDataError) {
  struct Case {
    const char* what;
    std::string script;
    std::string init;
    // The name the failure carries; comparing it proves that the intended check stopped the script
    // and not some other one.
    const char* table;
  } cases[] = {
      {"opcode without a handler", "  Op25\n", "  Halt\n", "ScriptOpcode"},
      {"opcode above 255", "  Op300\n", "  Halt\n", "ScriptOpcode"},
      {"opcode of a later part", "  Op107\n", "  Halt\n", "ScriptOpcode"},
      {"eighth nested loop", Repeat("  LoopBegin 2\n", 8), "  Halt\n", "loop level"},
      {"loop end at depth 0", "  LoopEnd\n", "  Halt\n", "loop level"},
      {"random divisor 0", "  IfRandom 0 1 1 1\n", "  Halt\n", "IfRandom divisor"},
      {"jump outside the code", "  Jump 999\n", "  Halt\n", "ScriptInstruction"},
      {"frame that never ends", "  BlockBegin\nloop:\n  Jump @loop\n", "  Halt\n", "script frame"},
      {"init block that never halts", "  Halt\n", "self:\n  Jump @self\n", "init block"},
      {"init block that spawns its own kind", "  Halt\n", "  Spawn @c 0.0 0.0 0 0.0 -1 0.0\n  Halt\n",
       "init block nesting"},
  };
  // Loop instructions are free, so all eight LoopBegin are reached in the first frame and the
  // eighth is refused: seven levels is the limit. The endless frame needs its BlockBegin, since a
  // jump outside a block ends the frame.
  for (const Case& c : cases) {
    CharWorld world(OneCharacter(c.script, c.init));
    try {
      // Faults in the init block are thrown from the spawn itself, those in the type's script from
      // one of the frames, so both stand inside the try.
      world.Spawn(0);
      for (int i = 0; i < 10; ++i) world.Frame();
      ADD_FAILURE() << c.what << " ran on";
    } catch (const GameDataFailure& failure) {
      EXPECT_EQ(failure.table, c.table) << c.what;
    }
  }
}

TEST(CharScript, InitBlocksRunBySpawningShareTheInitBudget) {
  // 5000 spawns cost the outer init block 10000 instructions, each inner one 21 more: 115000 in all.
  const auto world = [](int spawns) {
    // The outer block spawns d inside its loop, and each d runs its own init block to the end
    // before the outer loop goes on. An inner pass is one LoopBegin plus ten times Nop and
    // LoopEnd, 21 instructions.
    return "def c hp=1 init=@outer initial=@t\n"
           "def d hp=1 init=@inner initial=@t\n"
           "type t script=@run flags=0x09\n"
           "outer:\n  LoopBegin " + std::to_string(spawns) + "\n  Spawn @d 0.0 0.0 0 0.0 -1 0.0\n  LoopEnd\n  Halt\n"
           "inner:\n  LoopBegin 10\n  Nop\n  LoopEnd\n  Halt\n"
           "run:\n  Halt\n";
  };
  CharWorld few(world(100));
  few.Spawn(0);
  // The outer character and its 100 spawns all exist after one call. They cost about 100 x 23 =
  // 2300 instructions, well within the limit.
  EXPECT_EQ(few.controller.tasks.size(), 101u);
  // If each init block had a budget of its own, the inner blocks of 21 instructions would never
  // add up, and a chain of spawns could stall the game in one frame.
  CharWorld many(world(5000));
  try {
    many.Spawn(0);
    ADD_FAILURE() << "the init blocks ran on";
  } catch (const GameDataFailure& failure) {
    EXPECT_EQ(failure.table, "init block");
  }
}

}  // namespace
