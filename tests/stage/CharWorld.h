#pragma once
// A small stage for character tests: assembled character data, a scheduler, the game status and
// the frame passes of the main loop. Game-data errors surface as GameDataFailure exceptions.
#include <cstdint>
#include <memory>
#include <string>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "scenes/GameStatus.h"
#include "stage/chars/CCharTask.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/GameDataError.h"

namespace q7test {

struct GameDataFailure {
  std::string table;
  uint64_t index;
};

// While it lives, the game-data error throws GameDataFailure instead of ending the process.
class GameDataErrorsThrow {
 public:
  GameDataErrorsThrow();
  ~GameDataErrorsThrow();

 private:
  GameDataErrorHandler previous_;
};

// The .bin image of a text form; fails the test on an assembler error.
std::string AssembleImage(const std::string& text);

class CharWorld {
 public:
  explicit CharWorld(const std::string& text);

  // Through the spawn factory, as a parentless script would (kind -1: the definition's).
  CCharTask* Spawn(uint16_t charId, float x = 0.0f, float y = 0.0f, int32_t direction = 0, int32_t kind = -1,
                   float speed = 0.0f, CTaskControlBase* parent = nullptr);
  // A character made by the factory but not listed, to call the factory's members from.
  CCharTask& Spawner();

  void MovePass();
  void SecondPass();
  void DrawPass();
  // Move pass, second pass and draw pass.
  void Frame();
  // True while the task is in the scheduler's list.
  bool Listed(const CTaskControlBase* task) const;
  size_t CountAt(int32_t priority) const;

  GameDataErrorsThrow errorsThrow;
  CTaskController controller;
  CCharacterData data;
  GameStatus status;
  FrameArgs args;

 private:
  std::unique_ptr<CCharTask> spawner_;
  CTaskController scratch_;
};

}  // namespace q7test
