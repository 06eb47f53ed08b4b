#pragma once
// A stage's HUD without the stage: scheduler, game status, application, and a draw cache whose
// texture slots 3, 4 and 5 hold 405 rectangles each. Rectangle i spans (i, 0) to (i + 100, 10),
// so a stored command's rect.left is the rect index it was made from. The ship is at mid-screen.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "scenes/GameStatus.h"
#include "stage/data/CCharacterData.h"
#include "tests/support/TempDir.h"

namespace hudtest {

constexpr int32_t RECT_WIDTH = 100;

class HudWorld {
 public:
  // charData: the text form of the scene's character data; empty for none.
  explicit HudWorld(const std::string& charData = "");

  template <typename T>
  T* Add(T* task, int32_t priority = PRI_HUD) {
    controller.AddTask(priority, task);
    return task;
  }

  void Move();
  void Pass2();
  // Empties the draw cache, then runs the finish and draw steps.
  void Draw();
  void Frame();

  const std::vector<DrawCommand>& Layer(int layer) const { return cache.layers[layer]; }
  // The rect indexes of a layer's sprite commands, in order.
  std::vector<int32_t> Rects(int layer) const;

  // First made and last gone: the log that the objects write lies in a folder of the test's own.
  q7test::ScopedTempDir dir;
  CTaskController controller;
  GameStatus status;
  CApplication app;
  CGraphic graphic;
  CDrawCache cache;
  CCharacterData data;
  FrameArgs args;
};

}  // namespace hudtest
