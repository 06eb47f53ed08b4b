/*
 * Puts a stage task on top of a character world and runs it from a text timeline. The constructor
 * assembles the commands and connects stage data, graphics and sound to the world's args before it
 * creates the stage task, which receives those args.
 */
#include "tests/stage/TimelineWorld.h"

#include <gtest/gtest.h>

#include "core/Priorities.h"
#include "tools/lib/StageAsm.h"

namespace q7test {

// The enemy's two types start at plain, so signalled must directly follow it. The shared script
// halts at once, leaving characters passive.
const char* const TIMELINE_CHARACTERS =
    "def enemy kind=0 init=@h initial=@plain first=@plain count=2\n"
    "def eshot kind=2 init=@h initial=@plain\n"
    "def pshot kind=3 init=@h initial=@plain\n"
    "def laser kind=5 init=@h initial=@plain\n"
    "def gem kind=7 init=@h initial=@plain\n"
    "def beam kind=9 init=@h initial=@plain\n"
    "def player kind=1 init=@h initial=@plain\n"
    "type plain coll=1 hit=-2,-2,2,2 size=8,8 off=5,6 label=0 script=@h\n"
    "type signalled coll=1 hit=-2,-2,2,2 size=8,8 label=5 script=@h\n"
    "h:\n  Halt\n";

TimelineWorld::TimelineWorld(const std::string& timeline, const std::string& characters) : world(characters) {
  std::string error;
  EXPECT_TRUE(AssembleStageData(timeline, &stageData.commands, &error)) << error;
  world.args.stageData = &stageData;
  world.args.graphic = &graphic;
  world.args.sound = &sound;
  stage = new CStageTask(StageTaskParams{}, &world.args);
  world.controller.AddTask(PRI_STAGE, stage);
}

// Calls the stage task directly and not through the controller, so spawned characters don't move.
void TimelineWorld::Step() {
  world.args.doMove = 1;
  stage->Move(&world.args);
}

size_t TimelineWorld::CountCharacters(uint16_t charId) const {
  size_t n = 0;
  for (const CTaskControlBase* task : world.controller.tasks) {
    // Tasks of other kinds, the stage task among them, give null here and are skipped.
    auto* c = dynamic_cast<const CCharTask*>(task);
    if (c && c->state.charId == charId) ++n;
  }
  return n;
}

}  // namespace q7test
