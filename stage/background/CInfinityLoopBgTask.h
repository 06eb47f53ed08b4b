#pragma once
// Endless scenery: one model repeated in a row of tiles along the depth axis and scrolled, the
// offset starting over once it reaches a tile's length.
#include "core/CTaskControlBase.h"
#include "stage/background/BgObjectParams.h"

class CBgTask;

class CInfinityLoopBgTask : public CTaskControlBase {
 public:
  CInfinityLoopBgTask(const InfinityLoopParams& params, CBgTask* owner);

  // The fade, then the scroll.
  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  // One model per tile from -(count / 2) up to below count / 2.
  void Draw(FrameArgs* args) override;
  InfinityLoopParams* GetParams() { return &params; }

  InfinityLoopParams params;
};
