#pragma once
// A stage timeline over a small character world: the timeline assembled from text, the stage task
// added at PRI_STAGE, a graphics object for fog and a silent sound manager.
#include <memory>
#include <string>

#include "graphics/CGraphic.h"
#include "sound/CSoundManager.h"
#include "stage/data/CStageData.h"
#include "stage/timeline/CStageTask.h"
#include "tests/stage/CharWorld.h"
#include "tests/support/TempDir.h"

namespace q7test {

// Definitions: 0 enemy (kind 0) whose types 0 and 1 carry labels 0 and 5, 1 of kind 2, 2 of
// kind 3, 3 of kind 5, 4 of kind 7, 5 of kind 9, 6 of kind 1.
extern const char* const TIMELINE_CHARACTERS;

class TimelineWorld {
 public:
  explicit TimelineWorld(const std::string& timeline, const std::string& characters = TIMELINE_CHARACTERS);

  // The timeline's move step alone.
  void Step();
  // n steps; returns the step (counted from 0) after which the predicate first held, or -1.
  template <typename Pred>
  int StepUntil(int n, Pred pred) {
    for (int i = 0; i < n; ++i) {
      Step();
      if (pred()) return i;
    }
    return -1;
  }
  // Characters listed with that id, dead ones included.
  size_t CountCharacters(uint16_t charId) const;

  ScopedTempDir dir;  // the sound manager's log lands here
  CharWorld world;
  CStageData stageData;
  CGraphic graphic;
  CSoundManager sound{nullptr};
  CStageTask* stage = nullptr;
};

}  // namespace q7test
