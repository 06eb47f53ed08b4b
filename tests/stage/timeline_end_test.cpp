// The stage's end: stage clear and end of the game by play mode, on a list holding a task at
// every layer the end touches.
#include <gtest/gtest.h>

#include <map>

#include "core/CKeyReadTask.h"
#include "core/Priorities.h"
#include "screens/CStageClearTask.h"
#include "stage/chars/CPlayerRevivalTask.h"
#include "stage/chars/CPlayerTask.h"
#include "tests/stage/TimelineWorld.h"

namespace {

using q7test::TimelineWorld;

// Runs timelines with StageClear or EndOfGame and checks which tasks end, which stay and what is
// added. Step shows what the timeline does by itself, while MovePass also lets tasks such as the
// tally and the revival act in the same pass. Ended tasks are first marked dead and leave the list
// in a draw pass, so after a Step the tests can still read them. The layers listed here each get a
// plain marker task.
const int32_t LAYERS[] = {PRI_KEYREAD, PRI_EXTEND, PRI_OVERLAY,  PRI_HOLD_LIMIT, PRI_BACKGROUND,
                          PRI_HUD,     PRI_HITCHECK, PRI_TEXT};

// Fills the list before the timeline runs: a marker per layer and characters from several
// definitions, one of them placed in another layer. Lives 2 and revivalHold 3 are chosen so that
// both a change and the lack of one can be seen.
struct EndWorld : TimelineWorld {
  explicit EndWorld(const std::string& timeline) : TimelineWorld(timeline) {
    for (int32_t layer : LAYERS) {
      auto* task = new CTaskControlBase;
      world.controller.AddTask(layer, task);
      placed[layer] = task;
    }
    for (uint16_t id : {0, 1, 4, 6}) characters.push_back(world.Spawn(id));
    characters.push_back(world.Spawn(0, 0, 0, 0, 4));  // PRI_SCREEN
    world.status.lives = 2;
    world.status.revivalHold = 3;
  }

  // Leaves out dead tasks that are still listed, unlike CountAt, which includes them.
  size_t Live(int32_t priority) const {
    size_t n = 0;
    for (CTaskControlBase* t : world.controller.tasks) n += t->priority == priority && !t->dead;
    return n;
  }
  CStageClearTask* Tally() const {
    for (CTaskControlBase* t : world.controller.tasks)
      if (auto* c = dynamic_cast<CStageClearTask*>(t)) return c;
    return nullptr;
  }

  // Plain pointers to tasks in the controller's list, to be followed only while those tasks are
  // still there.
  std::map<int32_t, CTaskControlBase*> placed;
  std::vector<CCharTask*> characters;
};

// Step leaves the tally at frame 0, so what has ended here was ended by the timeline itself. The
// HUD is still alive at this point. The background made by the first record goes too, along with
// the marker in its layer.
TEST(StageEnd, StageClearEndsThePlayAndAddsTheTally) {
  EndWorld w("0 CreateBackground\n0 StageClear\n0 DisableShots\n");
  w.Step();
  EXPECT_EQ(w.world.status.lives, 3);
  EXPECT_EQ(w.world.status.revivalHold, 0);
  for (int32_t layer : {PRI_KEYREAD, PRI_OVERLAY, PRI_HOLD_LIMIT, PRI_BACKGROUND, PRI_HITCHECK})
    EXPECT_EQ(w.placed[layer]->dead, 1) << std::hex << layer;
  for (int32_t layer : {PRI_EXTEND, PRI_HUD, PRI_TEXT}) EXPECT_EQ(w.placed[layer]->dead, 0) << std::hex << layer;
  for (CCharTask* c : w.characters) EXPECT_EQ(c->dead, 1);
  EXPECT_EQ(w.stage->Background(), nullptr);
  EXPECT_EQ(w.Live(PRI_BACKGROUND), 0u);
  EXPECT_EQ(w.stage->dead, 1);
  // A record behind it in the same frame still runs; the timeline then stops at its end.
  EXPECT_EQ(w.world.status.shotsDisabled, 1);
  EXPECT_EQ(w.stage->params.nextCommand, 3u);
  ASSERT_NE(w.Tally(), nullptr);
  EXPECT_EQ(w.Tally()->priority, PRI_STAGECLEAR);
  EXPECT_EQ(w.Tally()->frames, 0);
  EXPECT_EQ(w.Live(PRI_KEYREAD), 0u);  // no key reader replaces the old one
}

// The tally is added to a layer that the running pass has yet to reach, so it counts its first
// frame at once. As a Step alone leaves the HUD alive, its end here is the tally's work.
TEST(StageEnd, TallyRunsInTheSameMovePassAndEndsTheHud) {
  EndWorld w("0 StageClear\n");
  w.world.MovePass();
  ASSERT_NE(w.Tally(), nullptr);
  EXPECT_EQ(w.Tally()->frames, 1);
  EXPECT_EQ(w.placed[PRI_HUD]->dead, 1);
  // The dead stage task and the ended tasks go in the draw pass.
  w.world.SecondPass();
  w.world.DrawPass();
  EXPECT_FALSE(w.world.Listed(w.stage));
  EXPECT_EQ(w.world.CountAt(PRI_STAGECLEAR), 1u);
}

// Found by class and not by layer, so a new player counts wherever it was added.
size_t LivePlayers(const TimelineWorld& w) {
  size_t n = 0;
  for (CTaskControlBase* t : w.world.controller.tasks) n += dynamic_cast<CPlayerTask*>(t) && !t->dead;
  return n;
}

// The revival task watches this player and would normally answer its end with a new one. Lives go
// from 2 to 3, and the second move pass shows that no player arrives late and takes one again.
TEST(StageEnd, StageClearWithThePlayerInPlayBringsNoNewPlayer) {
  TimelineWorld w("0 StageClear\n");
  auto* player = new CPlayerTask01(BuildSpawnRecord(w.world.data, 0, 0, 0, 0, 0, 0, nullptr, false), &w.world.args);
  w.world.controller.AddTask(PRI_PLAYER, player);
  w.world.controller.AddTask(PRI_HUD, new CPlayerRevivalTask(PlayerRevivalParams{TaskRef(player), 0, 0}));
  w.world.status.lives = 2;
  w.world.Frame();
  EXPECT_EQ(w.world.status.lives, 3);  // the ended player's life given back
  w.world.MovePass();
  EXPECT_EQ(LivePlayers(w), 0u);
  EXPECT_EQ(w.world.status.lives, 3);
}

// No player is in play and the hold of 1 keeps the revival waiting. StageClear lifts the hold, and
// the revival task then acts within the same pass.
TEST(StageEnd, StageClearWhileTheRevivalIsHeldBringsThePlayerAtOnce) {
  TimelineWorld w("0 StageClear\n");
  w.world.controller.AddTask(PRI_HUD, new CPlayerRevivalTask(PlayerRevivalParams{}));
  w.world.status.lives = 2;
  w.world.status.revivalHold = 1;
  w.world.MovePass();
  EXPECT_EQ(w.world.status.revivalHold, 0);
  EXPECT_EQ(w.world.status.lives, 2);  // 3, then one taken by the new player
  EXPECT_EQ(LivePlayers(w), 1u);       // it stays through the tally
}

// Normal mode changes the scene to the ending and leaves the tasks alone. Single-stage mode keeps
// the scene, ends the play and adds the tally. A mode of 7, which matches neither, changes
// nothing. In contrast to StageClear, lives and revivalHold stay as they were in each case.
TEST(StageEnd, EndOfGameByPlayMode) {
  struct Case {
    uint8_t playMode;
    int16_t scene;
    bool ends;
  } cases[] = {
      {static_cast<uint8_t>(PlayMode::Normal), static_cast<int16_t>(SceneId::Ending), false},
      {static_cast<uint8_t>(PlayMode::SingleStage), static_cast<int16_t>(SceneId::Stage), true},
      {7, static_cast<int16_t>(SceneId::Stage), false},
  };
  for (const Case& c : cases) {
    EndWorld w("0 CreateBackground\n0 EndOfGame\n1 DisableShots\n99999 Halt\n");
    w.world.status.playMode = c.playMode;
    w.world.status.scene = static_cast<int16_t>(SceneId::Stage);
    w.Step();
    const int mode = c.playMode;
    EXPECT_EQ(w.world.status.scene, c.scene) << mode;
    // Two of the four records have run; DisableShots waits for frame 1, and the late Halt keeps
    // the timeline from running out.
    EXPECT_EQ(w.stage->params.nextCommand, 2u) << mode;
    EXPECT_EQ(w.world.status.lives, 2) << mode;  // no life given back
    EXPECT_EQ(w.world.status.revivalHold, 3) << mode;
    EXPECT_EQ(w.stage->dead, c.ends) << mode;
    EXPECT_EQ(w.Tally() != nullptr, c.ends) << mode;
    for (int32_t layer : {PRI_OVERLAY, PRI_HOLD_LIMIT, PRI_HITCHECK, PRI_KEYREAD})
      EXPECT_EQ(w.placed[layer]->dead, c.ends) << mode << " " << std::hex << layer;
    EXPECT_EQ(w.placed[PRI_HUD]->dead, 0) << mode;
    for (CCharTask* ch : w.characters) EXPECT_EQ(ch->dead, c.ends) << mode;
    EXPECT_EQ(w.stage->Background() == nullptr, c.ends) << mode;
    // Exactly one live key reader: the old one, or a new one behind it.
    EXPECT_EQ(w.Live(PRI_KEYREAD), 1u) << mode;
    // The old reader is dead but still listed, hence two in single-stage mode.
    EXPECT_EQ(w.world.CountAt(PRI_KEYREAD), c.ends ? 2u : 1u) << mode;
    CTaskControlBase* lastKeyReader = nullptr;
    for (CTaskControlBase* t : w.world.controller.tasks)
      if (t->priority == PRI_KEYREAD) lastKeyReader = t;
    // The marker is a plain task, so the cast succeeds just for a real key reader, and taking the
    // last match shows that it stands behind the old one.
    EXPECT_EQ(dynamic_cast<CKeyReadTask*>(lastKeyReader) != nullptr, c.ends) << mode;
    if (!c.ends) {  // the timeline runs on until the scene change
      w.Step();
      EXPECT_EQ(w.world.status.shotsDisabled, 1) << mode;
    }
  }
}

}  // namespace
