#pragma once
// A model that always faces the camera, such as a sun, and a chain of flare sprites across the
// screen while its light is on the screen.
#include "core/CTaskControlBase.h"
#include "stage/background/BgObjectParams.h"

class CBgTask;

class CLensFlare : public CTaskControlBase {
 public:
  CLensFlare(const LensFlareParams& params, CBgTask* owner);

  // The fade; the flare's own alpha takes no part in its drawing.
  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;
  LensFlareParams* GetParams() { return &params; }

  LensFlareParams params;
};
