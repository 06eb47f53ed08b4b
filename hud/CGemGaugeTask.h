#pragma once
// The gem gauge: starts the full-gauge mode when the gems have filled it.
#include <cstdint>

#include "core/CTaskControlBase.h"

class CCharTask;

struct GemGaugeParams {
  float x = 0.0f;
  float y = 0.0f;
  int32_t frameCounter = 0;
  float homeX = 0.0f;
  float homeY = 0.0f;
  float height = 0.0f;
  float size = 0.0f;
};

constexpr int32_t GEM_GAUGE_FULL = 65535;
// The character that announces the full-gauge mode, and the effect that plays with it.
constexpr uint16_t FULL_GAUGE_ANNOUNCER = 69;
constexpr int32_t FULL_GAUGE_EFFECT = 15;

class CGemGaugeTask : public CTaskControlBase {
 public:
  explicit CGemGaugeTask(const GemGaugeParams& record);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  // The gauge's own spawn: plain characters only, of definition kinds 0, 4, 6 and 8; nullptr
  // for any other kind. A negative kind takes the definition's, a negative speed likewise.
  virtual CCharTask* SpawnChar(FrameArgs* args, uint16_t charId, float x, float y, int32_t direction,
                               float rotationZ, int32_t kind, float speed, CTaskControlBase* parentTask);
  virtual GemGaugeParams* GetParams();

  GemGaugeParams params;
};

// Priority layer of a spawn kind in the gauge's spawn.
int32_t GaugeSpawnPriority(int32_t kind);
