#pragma once
// The key reader of the attract demo: plays the recorded key word of each frame from the demo
// buffer instead of reading the devices, and shows the turning demo emblem.
#include <cstdint>
#include <string>

#include "core/CKeyReadTask.h"

class CKeyReadReplayTask : public CKeyReadTask {
 public:
  // Chooses the demo file by GameStatus.stageIndex and fills the demo buffer from it.
  CKeyReadReplayTask(const uint32_t& record, FrameArgs* args);
  ~CKeyReadReplayTask() override;

  void Move(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  // The demo file played; empty for a stage index without one.
  std::string fileName;
};
