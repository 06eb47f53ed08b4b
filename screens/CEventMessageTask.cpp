/*
 * Plays the lines of one message from a queue. The constructor fills the queue from the table and
 * raises the timeline hold; Move then fades and times the current line, fetches the next when the
 * timer has run out, and ends the task when none is left. Draw only reads the line, the fade and
 * the frame count. End is where the hold is given back, so a new way out of the message has to go
 * through it.
 */
#include "screens/CEventMessageTask.h"

#include <cstring>

#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"
#include "stage/data/GameDataError.h"

namespace {

constexpr uint16_t WINDOW_RECT = 403;
constexpr uint16_t PROMPT_RECT = 404;
constexpr uint32_t WINDOW_COLOR = 0x000099;
constexpr uint8_t WINDOW_ALPHA = 160;

}  // namespace

CEventMessage::CEventMessage(const EventMessageParams& params, FrameArgs* args)
    : x(params.x),
      y(params.y),
      frames(params.frames),
      entryTimer(params.entryTimer),
      entryDuration(params.entryDuration < 1 ? 1 : params.entryDuration),
      character(args->status->character),
      alpha(params.alpha),
      textColor(params.textColor),
      scaleX(params.scaleX),
      scaleY(params.scaleY),
      messageId(params.messageId) {
  // The character is copied once and indexes the event table here and the text table in DrawLine,
  // so its range is checked before the first use.
  if (character < 0 || character >= EVENT_MESSAGE_CHARACTERS)
    GameDataError("EventMessageTable", static_cast<uint32_t>(character));
  for (const EventMessageEntry& entry : EventMessageTable[character])
    if (entry.messageId == messageId) queue.push_back(entry);
  // Raised before the test for an empty queue because End takes one off: a message without lines
  // then leaves the hold as it found it.
  ++args->status->timelineHold;
  // A message id without lines has nothing to show: it gives the timeline back at once.
  if (queue.empty()) {
    End(args);
    return;
  }
  NextLine();
}

void CEventMessage::NextLine() {
  // The queue must hold a line here; both callers test for that first.
  current = queue.front();
  queue.pop_front();
  entryTimer = entryDuration = current.duration;
}

void CEventMessage::Move(FrameArgs* args) {
  if (dead) return;
  ++frames;
  const Ckeyinput& keys = *args->keyInput;
  if (Skippable()) {
    // A fresh press only: a held button does not skip the lines that follow.
    if ((keys.keyWord & KEY_SHOT_FRONT) && keys.holdCount[0] < 2)
      entryTimer = 0;
    else if ((keys.keyWord & KEY_SHOT_REAR) && keys.holdCount[1] < 2)
      entryTimer = 0;
    // End only marks the task, so the rest of this Move still runs. If the queue is also empty,
    // the second call to End returns at the dead flag and the hold is not lowered twice.
    if (keys.keyWord & KEY_BOMB) End(args);
  }
  // A duration of 3 is counted down by three Moves and the fourth takes the next line. A skip has
  // set the timer to 0 above, so the line changes in the same Move.
  if (entryTimer > 0) {
    --entryTimer;
  } else if (queue.empty()) {
    End(args);
  } else {
    // Saved before NextLine overwrites current, as DrawPortrait compares the two speakers.
    prevPortraitSlot = current.portraitSlot;
    prevPortraitSprite = current.portraitSprite;
    NextLine();
    alpha = 0;
  }
  // From 0 the fade gains 15 a frame and reaches 255 on the 17th. The bound stops it there, since
  // a larger value would wrap when cast to a byte.
  alpha = alpha < 240 ? alpha + 15 : 255;
}

void CEventMessage::Pass2(FrameArgs* args) { FollowParent(args); }

void CEventMessage::End(FrameArgs* args) {
  if (dead) return;
  dead = 1;
  --args->status->timelineHold;
}

void CEventMessage::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  DrawPortrait(args);
  DrawWindow(args);
  if (Skippable()) DrawPrompt(args);
  DrawLine(args);
}

void CEventMessage::DrawPortrait(FrameArgs* args) {
  SpriteItem portrait = HudSprite(static_cast<uint16_t>(current.portraitSlot),
                                  static_cast<uint16_t>(current.portraitSprite), x + current.portraitX, y);
  portrait.scaleX = scaleX;
  portrait.scaleY = scaleY;
  // The speaker of the line before stays at full opacity.
  const bool sameSpeaker = current.portraitSlot == prevPortraitSlot && current.portraitSprite == prevPortraitSprite;
  portrait.alpha = sameSpeaker ? 255 : static_cast<uint8_t>(alpha);
  args->drawCache->AddSprite(portrait, DRAW_SPRITE);
}

void CEventMessage::DrawWindow(FrameArgs* args) {
  SpriteItem window = HudSprite(HUD_SYSTEM_SLOT, WINDOW_RECT, x, y + 160.0f);
  window.alpha = WINDOW_ALPHA;
  window.color = WINDOW_COLOR;
  window.scaleX = scaleX * 11.0f;
  window.scaleY = scaleY * 10.0f;
  // Gives the even numbers 0 to 254, so the phase fits a byte and repeats every 128 frames.
  window.wavePhase = static_cast<uint8_t>(frames % 128 * 2);
  args->drawCache->AddSpritePart(window, DRAW_WAVE_SPRITE, 1.0f);
}

void CEventMessage::DrawPrompt(FrameArgs* args) {
  SpriteItem prompt = HudSprite(HUD_SYSTEM_SLOT, PROMPT_RECT, x + 160.0f, y + 192.0f);
  prompt.scaleX = scaleX;
  prompt.scaleY = scaleY;
  // Up from transparent over 64 frames, then down again.
  const int32_t t = frames % 128;
  const int32_t u = frames % 64;
  // t = 63 gives 252, t = 64 gives 255 because u is back at 0, and t = 127 gives 3.
  prompt.alpha = static_cast<uint8_t>(t <= 63 ? 4 * u : 255 - 4 * u);
  args->drawCache->AddSprite(prompt, DRAW_SPRITE);
}

void CEventMessage::DrawLine(FrameArgs* args) {
  if (current.textIndex >= MESSAGE_TEXT_LINES) GameDataError("MessageTextTable", current.textIndex);
  TextItem text{};
  // The copy stops one byte short of the zeroed buffer, so a longer line is cut but still ends in
  // NUL.
  std::strncpy(text.text, MessageTextTable[character][current.textIndex], sizeof(text.text) - 1);
  text.x = x;
  text.y = y + 184.0f;
  text.height = 96;
  text.width = 512;
  text.layer = 7;
  text.blendMode = 1;
  text.alpha = static_cast<uint8_t>(alpha);
  text.color = textColor;
  text.fontSlot = TEX_FONT19;
  args->drawCache->AddText(text, DRAW_TEXT);
}
