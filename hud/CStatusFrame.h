#pragma once
// The HUD's container in a stage: makes the parts of the lower edge of the screen.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct StatusFrameParams {
  int32_t spare0 = 0;
  int32_t spare1 = 0;
  int32_t frameCounter = 0;
};

class CStatusFrame : public CTaskControlBase {
 public:
  // Adds, at PRI_HUD: the face, the familiar's energy bar (none for familiar 3), the score, the
  // bomb stock and the gem gauge. Any other familiar than 0 to 3 ends the program.
  CStatusFrame(const StatusFrameParams& record, FrameArgs* args);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  virtual StatusFrameParams* GetParams();

  StatusFrameParams params;
};
