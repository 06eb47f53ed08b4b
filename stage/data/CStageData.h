#pragma once
// The current stage's timeline, refilled by the data-load thread for every stage and demo scene.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/thread/Thread.h"
#include "stage/data/StageCommand.h"

class CStageData {
 public:
  CStageData() = default;
  virtual ~CStageData();
  CStageData(const CStageData&) = delete;
  CStageData& operator=(const CStageData&) = delete;

  // Under the lock: reads the file through the pack reader and parses it; false when it cannot be
  // read or its records do not lie inside it.
  bool Load(const std::string& file, const std::string& pack);
  // Replaces the timeline with the records of a file image; false (timeline kept) when the image
  // is shorter than its header or its records run past its end.
  bool Parse(std::span<const uint8_t> image);

  // Checked lookup: an index outside the timeline is the fatal game-data error.
  StageCommand& Command(uint32_t index);

  std::vector<StageCommand> commands;
  plat::CriticalSection lock;
};
