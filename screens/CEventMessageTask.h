#pragma once
// A conversation shown in a stage while the stage timeline stands still.
#include <cstdint>

#include "core/CTaskControlBase.h"

struct FrameArgs;

// The twelve words its creators fill (script opcode, stage command).
struct EventMessageParams {
  float x = 0.0f;  // text centre
  float y = 0.0f;
  int32_t frames = 0;
  int32_t entryTimer = 0;  // set by the constructor
  int32_t entryDuration = 0;
  int32_t character = 0;  // set by the constructor
  int32_t alpha = 0;
  uint32_t textColor = 0;
  int32_t unused = 0;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  int32_t messageId = 0;
};
static_assert(sizeof(EventMessageParams) == 48);

class CEventMessage : public CTaskControlBase {
 public:
  // Holds the stage timeline until the message ends. The creator adds the task at PRI_HUD.
  CEventMessage(const EventMessageParams& params, FrameArgs* args);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;

  float x;
  float y;
  int32_t frames;
  int32_t entryTimer;
  int32_t entryDuration;
  int32_t character;
  int32_t alpha;
  uint32_t textColor;
  float scaleX;
  float scaleY;
  int32_t messageId;
  int32_t prevPortraitSlot = 30;  // no texture slot: the first portrait fades in
  int32_t prevPortraitSprite = 0;

 private:
  // Dead flag set and the timeline hold given back, once.
  void End(FrameArgs* args);
};
