/*
 * Runs as a state machine: a member pointer names the step that Move calls once a frame, and a
 * step changes it to hand over. Two one-frame steps lead into the countdown, which ends the task
 * on a continue or, at zero seconds, adds a name entry task or starts the wait before the title.
 * Draw works from the seconds and the end-frame count those steps leave behind. The hold taken in
 * the constructor is released on a continue and on the way to the title; when the score ranks, it
 * is left for the name entry task to release.
 */
#include "screens/CContinueTask.h"

#include <cstdio>
#include <cstring>

#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "screens/CNameEntryTask.h"
#include "screens/PlayRules.h"
#include "screens/PressLatch.h"
#include "screens/ScreenText.h"
#include "sound/CSoundManager.h"

namespace {

constexpr EffectSlot EFFECT_DECIDE = 10;
constexpr int32_t FRAMES_PER_SECOND = 60;
// Decide counts after this many frames of countdown, cancel after the second figure.
constexpr int32_t DECIDE_DELAY = 20;
constexpr int32_t CANCEL_DELAY = 180;
// Frames the game-over picture stays before the title.
constexpr int32_t GAME_OVER_FRAMES = 180;
constexpr uint16_t GAME_OVER_SLOT = 25;
constexpr float GAME_OVER_X = 320.0f;
constexpr float GAME_OVER_Y = 240.0f;

enum Latch { LATCH_DECIDE = 2, LATCH_CANCEL = 3 };

constexpr ScreenTextStyle LARGE_BLUE{4, 50, 22, 0.8f, 0xAAAAFF};
constexpr ScreenTextStyle LARGE_WHITE{4, 50, 22, 0.8f, 0xFFFFFF};
constexpr ScreenTextStyle SMALL_BLUE{4, 50, 18, 0.6f, 0xAAAAFF};
constexpr ScreenTextStyle SMALL_WHITE{4, 50, 18, 0.6f, 0xFFFFFF};

}  // namespace

CContinueTask::CContinueTask(const ContinueParams& record, FrameArgs* args)
    : params(record), state(&CContinueTask::Open) {
  args->status->systemHold = 1;
}

void CContinueTask::Move(FrameArgs* args) { (this->*state)(args); }

void CContinueTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CContinueTask::Open(FrameArgs*) { state = &CContinueTask::EnterCountdown; }

void CContinueTask::EnterCountdown(FrameArgs*) {
  std::memset(latches, 0, sizeof(latches));
  stateFrames = 0;
  state = &CContinueTask::Countdown;
}

void CContinueTask::Countdown(FrameArgs* args) {
  GameStatus& status = *args->status;
  const KeyBits keys = args->keyInput->keyWord;
  ++stateFrames;
  // The first pass turns 600 into 599, and 599 / 60 is 9, so the 10 in seconds lasts only until
  // here. Left alone, seconds reaches 0 at 59, after 541 passes.
  --countdown;
  seconds = countdown / FRAMES_PER_SECOND;

  // The order of the tests matters: KeyPressed is not called during the delay, but it still takes
  // the press when no continues are left.
  if (stateFrames > DECIDE_DELAY && KeyPressed(keys, KEY_SHOT_FRONT, latches[LATCH_DECIDE]) && status.continues > 0) {
    args->sound->RequestEffect(EFFECT_DECIDE);
    SetLivesByDifficulty(status);
    --status.continues;
    status.score = 0;
    dead = 1;
    args->controller->DeleteTasks(PRI_TEXT);
    status.systemHold = 0;
    return;  // the play goes on: no game over in the same frame
  }
  if (stateFrames > CANCEL_DELAY && KeyPressed(keys, KEY_SHOT_REAR, latches[LATCH_CANCEL])) {
    // Cancel cuts the count to the foot of the next lower second: at 400, seconds goes from 6 to 5
    // and countdown becomes 300; the next frame's 299 then reads as 4.
    --seconds;
    countdown = seconds * FRAMES_PER_SECOND;
  }
  if (seconds > 0) return;
  args->controller->DeleteTasks(PRI_TEXT);
  // A negative position means the score does not rank. On the ranking path this task is not marked
  // dead, so while it lives Idle keeps the picture's fade count rising.
  if (args->scoreData->GetRankPosition(status.playMode, status.stageIndex) >= 0) {
    state = &CContinueTask::Idle;
    args->controller->AddTask(PRI_OVERLAY, new CNameEntryTask(NameEntryParams{}));
  } else {
    state = &CContinueTask::GameOverWait;
  }
}

void CContinueTask::GameOverWait(FrameArgs* args) {
  ++endFrames;
  if (endFrames <= GAME_OVER_FRAMES) return;
  args->status->scene = static_cast<int16_t>(SceneId::Title);
  dead = 1;
  args->status->systemHold = 0;
}

void CContinueTask::Idle(FrameArgs*) { ++endFrames; }

void CContinueTask::Draw(FrameArgs* args) {
  const GameStatus& status = *args->status;
  // Emptied on each call so that the new numbers replace those of the last frame.
  args->controller->DeleteTasks(PRI_TEXT);
  char number[16];
  AddScreenText(args, "CONTINUE?", 208.0f, 180.0f, LARGE_BLUE);
  std::snprintf(number, sizeof(number), "%i", seconds);
  AddScreenText(args, number, 424.0f, 180.0f, LARGE_WHITE);
  AddScreenText(args, "CREDITS", 256.0f, 224.0f, SMALL_BLUE);
  std::snprintf(number, sizeof(number), "%i", status.continues);
  AddScreenText(args, number, 384.0f, 224.0f, SMALL_WHITE);
  if (seconds > 0) return;

  SpriteItem picture = HudSprite(GAME_OVER_SLOT, static_cast<uint16_t>(status.character + 1), GAME_OVER_X, GAME_OVER_Y);
  picture.blendMode = 6;
  picture.scaleX = picture.scaleY = 1.25f;
  // The fade starts at 74 and gains one a frame: 179 gives 253, and from 180 on it is 255. The
  // bound keeps the sum within a byte.
  picture.alpha = static_cast<uint8_t>(endFrames < GAME_OVER_FRAMES ? endFrames + 74 : 255);
  args->drawCache->AddSprite(picture, DRAW_SPRITE);
}
