#pragma once
// A background without a stage: a scheduler with a parentless CBgTask at PRI_BACKGROUND, the
// frame passes of the main loop and descriptors built in code, as the select screens build them.
#include <cstdint>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "stage/background/CBgTask.h"

namespace q7test {

// Every word not named is 0.
BgObjectDesc ObjectDesc(BgObjectKind kind, int32_t id, plat::D3DXVECTOR3 position,
                        plat::D3DXVECTOR3 scale = plat::D3DXVECTOR3(1.0f, 1.0f, 1.0f), int32_t xfileSlot = 0);
// The arguments of an object operation: the id, then the given words.
BgObjectDesc Arguments(int32_t id, int32_t a = 0, int32_t b = 0, int32_t c = 0);
BgObjectDesc FloatArguments(int32_t id, float a, float b = 0.0f, float c = 0.0f);

class BackgroundWorld {
 public:
  explicit BackgroundWorld(CDrawCache* cache);

  // The object the descriptor made, or nullptr.
  CTaskControlBase* Add(const BgObjectDesc& desc);
  template <typename T>
  T* AddAs(const BgObjectDesc& desc) {
    return dynamic_cast<T*>(Add(desc));
  }
  // Sets the camera at once; the next move pass builds its view.
  void Look(plat::D3DXVECTOR3 eye, plat::D3DXVECTOR3 at, plat::D3DXVECTOR3 up);

  void MovePass();
  void SecondPass();
  // Empties the draw cache, then runs the finish and draw steps.
  void DrawPass();
  void Frame();

  CTaskController controller;
  FrameArgs args;
  CBgTask* bg = nullptr;

 private:
  void Pass(uint8_t move, uint8_t second, uint8_t draw);
};

}  // namespace q7test
