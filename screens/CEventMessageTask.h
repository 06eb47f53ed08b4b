#pragma once
// A conversation shown in a stage, one line at a time beside its speaker's portrait, while the
// stage timeline stands still.
#include <cstdint>
#include <deque>

#include "core/CTaskControlBase.h"
#include "screens/EventMessageTable.h"

struct FrameArgs;

// The twelve words its creators fill (script opcode, stage command).
struct EventMessageParams {
  float x = 0.0f;  // text centre
  float y = 0.0f;  // the window, prompt and text lie below it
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
  // Takes the lines of the message id for the current character and holds the stage timeline
  // until the message ends. The creator adds the task at PRI_HUD.
  CEventMessage(const EventMessageParams& params, FrameArgs* args);

  void Move(FrameArgs* args) override;
  void Pass2(FrameArgs* args) override;
  void Draw(FrameArgs* args) override;

  float x;
  float y;
  int32_t frames;
  int32_t entryTimer;
  int32_t entryDuration;
  int32_t character;
  int32_t alpha;  // low byte: fade-in of portrait and text
  uint32_t textColor;
  float scaleX;
  float scaleY;
  int32_t messageId;
  std::deque<EventMessageEntry> queue;  // lines still to show
  EventMessageEntry current{};
  int32_t prevPortraitSlot = 30;  // no texture slot: the first portrait fades in
  int32_t prevPortraitSprite = 0;

 private:
  bool Skippable() const { return (current.skippable & 0xFF) != 0; }
  // Takes the next line off the queue.
  void NextLine();
  // Dead flag set and the timeline hold given back, once.
  void End(FrameArgs* args);

  void DrawPortrait(FrameArgs* args);
  void DrawWindow(FrameArgs* args);
  void DrawPrompt(FrameArgs* args);
  void DrawLine(FrameArgs* args);
};
