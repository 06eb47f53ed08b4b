#include "screens/CEventMessageTask.h"

#include "core/FrameArgs.h"
#include "scenes/GameStatus.h"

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
  entryTimer = entryDuration;
  ++args->status->timelineHold;
}

void CEventMessage::Move(FrameArgs* args) {
  if (dead) return;
  ++frames;
  if (entryTimer > 0) {
    --entryTimer;
  } else {
    End(args);
    return;
  }
  alpha = alpha < 240 ? alpha + 15 : 255;
}

void CEventMessage::Pass2(FrameArgs* args) { FollowParent(args); }

void CEventMessage::End(FrameArgs* args) {
  if (dead) return;
  dead = 1;
  --args->status->timelineHold;
}
