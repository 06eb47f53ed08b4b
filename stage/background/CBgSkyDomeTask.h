#pragma once
// One model of the background, scaled, turned and placed: a sky dome or a distant scene.
#include "core/CTaskControlBase.h"
#include "stage/background/BgObjectParams.h"

class CBgTask;

class CBgSkyDomeTask : public CTaskControlBase {
 public:
  CBgSkyDomeTask(const SkyDomeParams& params, CBgTask* owner);

  // The fade.
  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;
  SkyDomeParams* GetParams() { return &params; }

  SkyDomeParams params;
};
