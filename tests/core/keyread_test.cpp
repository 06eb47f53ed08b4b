/*
 * Checks how CKeyReadTask works inside a task controller: it updates the shared Ckeyinput early
 * enough for the tasks behind it to see this frame's key word. A watcher task records the word in
 * each move pass, and the test changes the scripted keyboard between two passes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CKeyReadTask.h"
#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "platform/input/Dik.h"
#include "platform/input/fake/FakeInput.h"
#include "tests/support/TempDir.h"

namespace {

// A task that notes the key word it sees in each move pass.
class KeyWatcher : public CTaskControlBase {
 public:
  void Move(FrameArgs* args) override { seen.push_back(args->keyInput->keyWord); }
  std::vector<KeyBits> seen;
};

TEST(KeyReadTask, UpdatesTheKeyWordBeforeTheTasksBehindIt) {
  q7test::ScopedTempDir dir;
  auto world = std::make_shared<plat::FakeInputWorld>();
  plat::InstallFakeInput(world);
  {
    Ckeyinput input;
    ASSERT_TRUE(input.Init(nullptr));
    CTaskController controller;
    FrameArgs args;
    args.controller = &controller;
    args.keyInput = &input;
    args.doMove = 1;

    // Added before the reader, so the order of the passes must come from the priorities and not
    // from the order of adding.
    auto* watcher = new KeyWatcher;
    controller.AddTask(PRI_PLAYER, watcher);
    auto* reader = new CKeyReadTask(7);
    controller.AddTask(PRI_KEYREAD, reader);
    EXPECT_EQ(*reader->GetParams(), 7u);

    world->keyboard.keys[plat::DIK_Z] = 0x80;
    controller.ExecuteAll(&args);
    world->keyboard.keys[plat::DIK_Z] = 0;
    world->keyboard.keys[plat::DIK_UP] = 0x80;
    controller.ExecuteAll(&args);
    // Had the watcher run first, it would have seen the words one frame late: 0, then shot_front.
    EXPECT_EQ(watcher->seen, (std::vector<KeyBits>{KEY_SHOT_FRONT, KEY_UP}));
    EXPECT_EQ(input.holdCount[0], 0);

    // It follows a dead parent in the second pass.
    auto* parent = new KeyWatcher;
    controller.AddTask(PRI_SYSTEM, parent);
    reader->parent = TaskRef(parent);
    parent->dead = 1;
    FrameArgs pass2 = args;
    // With the move pass off, only the second pass can have marked the reader dead.
    pass2.doMove = 0;
    pass2.doPass2 = 1;
    controller.ExecuteAll(&pass2);
    EXPECT_EQ(reader->dead, 1);
  }
  // Runs after the inner scope, so input is destroyed while the fake world is still installed.
  plat::SetInputBackend({});
}

}  // namespace
