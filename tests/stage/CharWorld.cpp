/*
 * Builds a character stage from text and drives it pass by pass. The text is assembled to an image
 * and parsed into data; args then ties controller, data and status together and goes to each spawn
 * and pass. Spawned characters are made through a separate task that stays out of the tested list.
 * The error handler is swapped before the other members are built and restored after they are
 * gone.
 */
#include "tests/stage/CharWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/lib/CharAsm.h"

namespace q7test {

namespace {

[[noreturn]] void ThrowFailure(const char* table, uint64_t index) { throw GameDataFailure{table, index}; }

}  // namespace

// Keeps the handler it replaces, so nested guards restore correctly when they end in reverse
// order.
GameDataErrorsThrow::GameDataErrorsThrow() : previous_(SetGameDataErrorHandler(ThrowFailure)) {}

GameDataErrorsThrow::~GameDataErrorsThrow() { SetGameDataErrorHandler(previous_); }

std::string AssembleImage(const std::string& text) {
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(AssembleCharacterDataImage(text, &image, &error)) << error;
  return std::string(image.begin(), image.end());
}

// args points at members of this object, so a world must stay where it was built.
CharWorld::CharWorld(const std::string& text) {
  std::string image = AssembleImage(text);
  EXPECT_TRUE(data.Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(image.data()), image.size())));
  args.controller = &controller;
  args.charData = &data;
  args.status = &status;
}

CCharTask& CharWorld::Spawner() {
  if (!spawner_) {
    FrameArgs scratchArgs = args;
    // Construction sees the scratch controller, so a task it adds can't disturb the lists and
    // counts a test checks.
    scratchArgs.controller = &scratch_;
    spawner_ = std::make_unique<CCharTask>(BuildSpawnRecord(data, 0, 0, 0, 0, 0, 0, nullptr, true), &scratchArgs);
  }
  return *spawner_;
}

CCharTask* CharWorld::Spawn(uint16_t charId, float x, float y, int32_t direction, int32_t kind, float speed,
                            CTaskControlBase* parent) {
  return Spawner().Spawn(&args, charId, x, y, direction, 0.0f, kind, speed, parent);
}

// args outlives the pass, so each pass sets all four flags; one left over would run two phases at
// once.
void CharWorld::MovePass() {
  args.doMove = 1;
  args.doPass2 = args.doDraw = args.doFinish = 0;
  controller.ExecuteAll(&args);
}

void CharWorld::SecondPass() {
  args.doPass2 = 1;
  args.doMove = args.doDraw = args.doFinish = 0;
  controller.ExecuteAll(&args);
}

void CharWorld::DrawPass() {
  args.doDraw = args.doFinish = 1;
  args.doMove = args.doPass2 = 0;
  controller.ExecuteAll(&args);
}

void CharWorld::Frame() {
  MovePass();
  SecondPass();
  DrawPass();
}

// Compares addresses only and never reads the task passed in.
bool CharWorld::Listed(const CTaskControlBase* task) const {
  return std::find(controller.tasks.begin(), controller.tasks.end(), task) != controller.tasks.end();
}

size_t CharWorld::CountAt(int32_t priority) const {
  return static_cast<size_t>(std::count_if(controller.tasks.begin(), controller.tasks.end(),
                                           [priority](const CTaskControlBase* t) { return t->priority == priority; }));
}

}  // namespace q7test
