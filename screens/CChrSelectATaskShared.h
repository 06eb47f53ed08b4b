#pragma once
// What the character select and the stage select share: their pieces, the cursor and decision
// keys, and the wandering background.
#include <cstdint>

#include "core/Ckeyinput.h"
#include "screens/PressLatch.h"
#include "sound/CSoundManager.h"

class CBgTask;
class CCharTask;
class CTaskControlBase;
struct FrameArgs;

// Effects of the select screens.
constexpr int32_t SELECT_DECIDE_EFFECT = 10;
constexpr int32_t SELECT_CURSOR_EFFECT = 11;
// Kinds of the pieces, which choose their layers: PRI_SCREEN, PRI_PLAYER_SHOT, PRI_ENEMY_SHOT.
constexpr int32_t PIECE_KIND_SCREEN = 4;
constexpr int32_t PIECE_KIND_PLAYER_SHOT = 3;
constexpr int32_t PIECE_KIND_ENEMY_SHOT = 2;
// Frames of a choice in which decide and cancel are not looked at.
constexpr int32_t SELECT_KEY_DELAY = 20;
// Frames of the intro before the first pieces of a choice are shown.
constexpr int32_t SELECT_INTRO_FRAMES = 32;

// A menu character and its place.
struct SelectPiece {
  uint16_t id;
  float x, y;
};

// The character of the piece with direction 0, rotation 0 and speed 0.
CCharTask* SpawnSelectPiece(FrameArgs* args, const SelectPiece& piece, int32_t kind,
                            CTaskControlBase* parentTask = nullptr);

// Deletes the layers of the pieces a choice shows: PRI_ENEMY_SHOT and PRI_PLAYER_SHOT, and
// PRI_ENEMY too when withEnemy.
void DeleteSelectPieces(FrameArgs* args, bool withEnemy);

// The cursor keys of a choice of count entries: previous and next move the cursor with the cursor
// effect, each followed by show; the cursor then wraps round, again followed by show. Latches 0
// and 1 belong to previous and next.
template <class Show>
void StepSelectCursor(KeyBits keyWord, KeyBits previous, KeyBits next, int32_t count, int32_t& cursor,
                      uint8_t* latches, CSoundManager& sound, Show show) {
  if (KeyPressed(keyWord, previous, latches[0])) {
    --cursor;
    sound.RequestEffect(SELECT_CURSOR_EFFECT);
    show();
  }
  if (KeyPressed(keyWord, next, latches[1])) {
    ++cursor;
    sound.RequestEffect(SELECT_CURSOR_EFFECT);
    show();
  }
  if (cursor < 0) {
    cursor = count - 1;
    show();
  } else if (cursor >= count) {
    cursor = 0;
    show();
  }
}

// Decide and cancel of a choice, each once per press, looked at only after its first
// SELECT_KEY_DELAY frames. Latches 2 and 3 belong to decide and cancel.
struct SelectDecision {
  bool decide = false;
  bool cancel = false;
};
SelectDecision StepSelectDecision(KeyBits keyWord, int32_t stateFrames, uint8_t* latches);

// The background of both selects: the task at PRI_BACKGROUND with its two sky domes (X-file
// slots 0 and 2), the camera set, and 512 pairs of random look-at and up moves queued.
CBgTask* CreateSelectBackground(FrameArgs* args);
