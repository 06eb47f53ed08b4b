#pragma once
// The gem generator: records the gems that this frame's deaths leave and makes them in the next frame.
#include <cstdint>
#include <vector>

#include "core/CTaskControlBase.h"

class CCharTask;

// One gem to make.
struct GemRecord {
  float x = 0.0f;
  float y = 0.0f;
  int32_t level = 0;  // 0..5
};

// The scene sequencer's parameter block; nothing the generator does depends on it.
struct GemGenerateParams {
  int32_t words[5] = {};
};

// True when the point lies in the box at (boxX, boxY) widened by margin on every side, edges included.
bool PointInExpandedBox(float pointX, float pointY, float boxX, float boxY, const int32_t box[4], int32_t margin);

// Gem character of a value level.
uint16_t GemCharacter(int32_t level);

class CGemGenarateSysTask : public CTaskControlBase {
 public:
  CGemGenarateSysTask(const GemGenerateParams& record, FrameArgs* args);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  GemGenerateParams* GetParams() { return &params; }

  // Gems on a 32-pixel grid over the box at (x, y), rows top to bottom.
  void AddGemGrid(float x, float y, const int32_t box[4], int32_t level);
  void SpawnGems(FrameArgs* args);
  void CollectNormal(FrameArgs* args);
  void CollectFullGauge(FrameArgs* args);

  GemGenerateParams params;
  std::vector<GemRecord> records;

 private:
  void Collect(FrameArgs* args, bool fullGauge);
};
