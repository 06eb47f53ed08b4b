/*
 * Drives CTaskController through its add, pass, delete and end operations with tasks that record
 * what happens to them, and checks the exact order in which they run and are destroyed. All probes
 * of a test write into one shared event list; the pass helpers empty it, run one pass and hand
 * back a copy. The later tests check the parent and child links made with TaskRef, including links
 * whose task is already gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CTaskControlBase.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"

namespace {

using Events = std::vector<std::string>;

// A task that writes "<name>.<step>" for each operation the controller reaches, and "<name>.~"
// when it is deleted. Hooks let a test act from inside a pass.
class Probe : public CTaskControlBase {
 public:
  using Hook = std::function<void(Probe&, FrameArgs*)>;
  // The list is held by reference and the destructor still writes to it, so it must outlive the
  // probe and the controller that owns the probe.
  Probe(Events& events, std::string name) : events_(events), name_(std::move(name)) {}
  ~Probe() override { events_.push_back(name_ + ".~"); }

  void Move(FrameArgs* args) override { Step("M", onMove, args); }
  // Of the probe's steps only this one calls FollowParent, which is why the link tests run a pass
  // with doPass2 set before they look at child->dead.
  void Pass2(FrameArgs* args) override {
    Step("P", onPass2, args);
    FollowParent(args);
  }
  void Draw(FrameArgs* args) override { Step("D", nullptr, args); }

  Hook onMove, onPass2;

 private:
  // The event is recorded before the hook runs, so whatever the hook causes lands behind it: a
  // hook of "a" that deletes "b" gives "a.M", "b.~".
  void Step(const char* step, const Hook& hook, FrameArgs* args) {
    events_.push_back(name_ + "." + step);
    // An empty std::function throws when called; this also covers the nullptr that Draw passes.
    if (hook) hook(*this, args);
  }
  Events& events_;
  std::string name_;
};

class TaskTest : public ::testing::Test {
 protected:
  TaskTest() { args.controller = &controller; }

  // The controller owns the task and deletes it, so the returned pointer is good only until then
  // and must not be deleted by a test.
  Probe* Add(int32_t priority, const std::string& name) {
    auto* task = new Probe(events, name);
    controller.AddTask(priority, task);
    return task;
  }
  void SetPass(bool move, bool pass2, bool draw) {
    args.doMove = move;
    args.doPass2 = pass2;
    args.doDraw = draw;
    // A draw pass is also the finishing pass here; no test sets one flag without the other.
    args.doFinish = draw;
  }
  // Runs one pass and returns its events.
  Events Run(bool move, bool pass2, bool draw) {
    SetPass(move, pass2, draw);
    // Drops what happened since the last pass, such as the destructor events of a direct
    // DeleteTasks, so the result holds this pass alone.
    events.clear();
    controller.ExecuteAll(&args);
    return events;
  }
  Events MovePass() { return Run(true, false, false); }
  Events DrawPass() { return Run(false, false, true); }

  // Must stay declared before the controller: members are destroyed in reverse order, and the
  // controller's remaining probes write their last event here.
  Events events;
  CTaskController controller;
  FrameArgs args;
};

TEST_F(TaskTest, ListOrderedByPriorityThenInsertion) {
  Add(5, "b");
  Add(1, "a");
  Add(5, "c");
  Add(3, "d");
  Add(5, "e");
  EXPECT_EQ(MovePass(), (Events{"a.M", "d.M", "b.M", "c.M", "e.M"}));
  EXPECT_EQ(DrawPass(), (Events{"a.D", "d.D", "b.D", "c.D", "e.D"}));
}

// Deletions at the front, the back and the whole of a layer, each followed by adds into and around
// it: every add still lands behind the tasks of its own and lower priorities.
TEST_F(TaskTest, AddsAfterDeletionsKeepTheOrder) {
  Probe* a1 = Add(10, "a1");
  Add(10, "a2");
  Probe* a3 = Add(10, "a3");
  Add(20, "b1");
  Add(30, "c1");
  a1->onMove = [](Probe& self, FrameArgs* args) { self.RequestDelete(args); };
  a3->onMove = [](Probe& self, FrameArgs* args) { self.RequestDelete(args); };
  MovePass();
  Add(10, "a4");
  Add(5, "z1");
  // Layer 20 is now empty, so b2 has no task of its own priority to follow and must find its place
  // between a4 and c1.
  controller.DeleteTasks(20);
  Add(20, "b2");
  Add(25, "bc");
  controller.DeleteTasks(30);
  Add(30, "c2");
  Add(10, "a5");
  EXPECT_EQ(MovePass(), (Events{"z1.M", "a2.M", "a4.M", "a5.M", "b2.M", "bc.M", "c2.M"}));
}

TEST_F(TaskTest, TaskAddedDuringPassRunsInItOnlyWhenBehindTheRunningOne) {
  Probe* x = Add(10, "x");
  Add(10, "y");
  Add(30, "z");
  x->onMove = [this](Probe&, FrameArgs*) {
    Add(10, "same");   // behind y, runs now
    Add(5, "lower");   // in front of x, waits for the next pass
    Add(20, "higher");
  };
  EXPECT_EQ(MovePass(), (Events{"x.M", "y.M", "same.M", "higher.M", "z.M"}));
  // Without this the second pass would add the three tasks once more.
  x->onMove = nullptr;
  EXPECT_EQ(MovePass(), (Events{"lower.M", "x.M", "y.M", "same.M", "higher.M", "z.M"}));
}

TEST_F(TaskTest, RequestDeleteDeletesRightAfterOwnExecute) {
  Probe* a = Add(1, "a");
  Add(2, "b");
  a->onMove = [](Probe& self, FrameArgs* args) { self.RequestDelete(args); };
  EXPECT_EQ(MovePass(), (Events{"a.M", "a.~", "b.M"}));
  EXPECT_EQ(Run(false, true, false), (Events{"b.P"}));
  EXPECT_EQ(DrawPass(), (Events{"b.D"}));
  EXPECT_EQ(controller.tasks.size(), 1u);
}

TEST_F(TaskTest, DeleteFlagTakesTheRunningTaskWhoeverAsks) {
  Probe* a = Add(1, "a");
  Probe* b = Add(2, "b");
  // The call goes to b, but it is made while a runs, so a is deleted and b still gets its move.
  a->onMove = [b](Probe&, FrameArgs* args) { b->RequestDelete(args); };
  EXPECT_EQ(MovePass(), (Events{"a.M", "a.~", "b.M"}));
}

TEST_F(TaskTest, DeadTaskGetsPass2ButNoDrawAndGoesInTheDrawPass) {
  Probe* a = Add(1, "a");
  Add(2, "b");
  // Unlike RequestDelete, the mark alone leaves the task listed: it goes only in the draw pass, in
  // place of its "a.D".
  a->onMove = [](Probe& self, FrameArgs*) { self.dead = 1; };
  EXPECT_EQ(MovePass(), (Events{"a.M", "b.M"}));
  EXPECT_EQ(Run(false, true, false), (Events{"a.P", "b.P"}));
  EXPECT_EQ(DrawPass(), (Events{"a.~", "b.D"}));
}

TEST_F(TaskTest, ExecuteUpToStopsAboveTheLimit) {
  Add(PRI_SYSTEM, "sys");
  Add(PRI_OVERLAY, "pause");
  Add(PRI_HOLD_LIMIT, "limit");
  Add(PRI_STAGE, "stage");
  Add(PRI_ENEMY, "enemy");
  SetPass(true, false, false);
  // The limit itself is included: the task at PRI_HOLD_LIMIT runs, those behind it do not.
  controller.ExecuteUpTo(&args, PRI_HOLD_LIMIT);
  EXPECT_EQ(events, (Events{"sys.M", "pause.M", "limit.M"}));
}

TEST_F(TaskTest, ExecuteAllExceptSkipsOneLayerAlsoForTasksAddedDuringThePass) {
  Probe* enemy = Add(PRI_ENEMY, "enemy");
  Add(PRI_ENEMY_SHOT, "shot");
  Add(PRI_ITEM, "item");
  enemy->onMove = [this](Probe&, FrameArgs*) {
    // This shot lands behind the running enemy and would run in this pass if its layer were not
    // skipped; the effect added next shows that other late tasks do run.
    Add(PRI_ENEMY_SHOT, "newshot");
    Add(PRI_EFFECT, "effect");
  };
  SetPass(true, false, false);
  controller.ExecuteAllExcept(&args, PRI_ENEMY_SHOT);
  EXPECT_EQ(events, (Events{"enemy.M", "item.M", "effect.M"}));
}

TEST_F(TaskTest, DeleteAndEndOperationsTakeExactlyTheirRange) {
  Add(PRI_SYSTEM, "sys");
  Add(PRI_KEYREAD, "key");
  Add(PRI_SCREEN, "s1");
  Add(PRI_SCREEN, "s2");
  Add(PRI_ENEMY, "enemy");
  Add(PRI_HUD, "hud");
  Add(PRI_MAX, "max");

  controller.DeleteTasks(PRI_PLAYER);  // nobody there
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(controller.tasks.size(), 7u);

  controller.DeleteTasks(PRI_SCREEN);
  EXPECT_EQ(events, (Events{"s1.~", "s2.~"}));

  // Ending, unlike deleting, takes effect in the next pass: the destructor events show up in the
  // result of DrawPass, which clears the list first, each at the task's place in the order.
  controller.EndTaskRange(PRI_SCREEN, PRI_CHARACTER_LIMIT);
  controller.EndTasks(PRI_KEYREAD);
  EXPECT_EQ(DrawPass(), (Events{"sys.D", "key.~", "enemy.~", "hud.D", "max.D"}));

  events.clear();
  controller.DeleteTaskRange(PRI_KEYREAD, PRI_MAX);
  EXPECT_EQ(events, (Events{"hud.~", "max.~"}));
  ASSERT_EQ(controller.tasks.size(), 1u);
  EXPECT_EQ(controller.tasks.front()->priority, PRI_SYSTEM);
}

TEST_F(TaskTest, TaskDeletingItsOwnLayerIsDeletedAfterItsExecute) {
  Probe* a = Add(PRI_SCREEN, "a");
  Add(PRI_SCREEN, "b");
  Add(PRI_HUD, "hud");
  // b goes at once, while a, still running, also gets its Pass2 before it is deleted.
  a->onMove = [this](Probe&, FrameArgs*) { controller.DeleteTasks(PRI_SCREEN); };
  EXPECT_EQ(Run(true, true, false), (Events{"a.M", "b.~", "a.P", "a.~", "hud.M", "hud.P"}));
  EXPECT_EQ(controller.tasks.size(), 1u);
}

TEST_F(TaskTest, ControllerDestructionDeletesEveryTask) {
  Events gone;
  {
    CTaskController owner;
    owner.AddTask(3, new Probe(gone, "c"));
    owner.AddTask(1, new Probe(gone, "a"));
    owner.AddTask(2, new Probe(gone, "b"));
  }
  // Deletion follows the list's priority order, not the order of the adds (c, a, b).
  EXPECT_EQ(gone, (Events{"a.~", "b.~", "c.~"}));
}

TEST_F(TaskTest, ChildFollowsDeadParent) {
  Probe* parent = Add(1, "parent");
  Probe* child = Add(2, "child");
  child->parent = TaskRef(parent);
  Run(false, true, false);
  EXPECT_EQ(child->dead, 0);
  // Neither pass draws, so the dead parent stays listed and the child reads the mark from a task
  // that still exists.
  parent->dead = 1;
  Run(false, true, false);
  EXPECT_EQ(child->dead, 1);
}

TEST_F(TaskTest, LinksToDeletedTasksReadAsDeadAndUnlisted) {
  Probe* parent = Add(PRI_ENEMY, "parent");
  Probe* child = Add(PRI_ENEMY_SHOT, "child");
  Probe* other = Add(PRI_ENEMY_SHOT, "other");
  child->parent = TaskRef(parent);
  parent->children.push_back(TaskRef(child));
  // other is in the parent's list but has no parent link of its own, so it stays alive below:
  // death is followed through the child's link, not through this list.
  parent->children.push_back(TaskRef(other));

  controller.DeleteTasks(PRI_ENEMY);  // the parent goes without any death handling
  // The link still counts as set, which tells a parent that is gone from one that never was; it
  // reads as dead, so the child dies in the next Pass2.
  EXPECT_TRUE(child->parent.IsSet());
  EXPECT_EQ(child->parent.Get(), nullptr);
  EXPECT_EQ(child->parent.Dead(), 1);
  Run(false, true, false);
  EXPECT_EQ(child->dead, 1);
  EXPECT_EQ(other->dead, 0);

  // The other way round: a deleted child drops out of its parent's list.
  Probe* boss = Add(PRI_ENEMY, "boss");
  boss->children.push_back(TaskRef(child));
  boss->children.push_back(TaskRef(other));
  controller.DeleteTasks(PRI_ENEMY_SHOT);
  EXPECT_EQ(boss->ChildCount(), 0u);
  EXPECT_TRUE(boss->Children().empty());
}

TEST_F(TaskTest, RemoveChildTakesOnlyTheFirstMatchingEntry) {
  Probe* parent = Add(1, "parent");
  Probe* a = Add(2, "a");
  Probe* b = Add(2, "b");
  Probe* stranger = Add(2, "stranger");
  parent->children = {TaskRef(a), TaskRef(b), TaskRef(a)};
  parent->RemoveChild(stranger);
  EXPECT_EQ(parent->ChildCount(), 3u);
  // From a, b, a the front entry goes and b, a remain; the stranger before it matched nothing and
  // changed nothing.
  parent->RemoveChild(a);
  ASSERT_EQ(parent->ChildCount(), 2u);
  EXPECT_TRUE(parent->Children()[0] == b);
  EXPECT_TRUE(parent->Children()[1] == a);
  EXPECT_EQ(events, Events{});  // no task was deleted
}

}  // namespace
