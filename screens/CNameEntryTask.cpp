/*
 * Builds a name from key presses and files the current record under it. Move counts the frame and
 * runs the state in the member pointer: one clears a task group, one resets the latches, one takes
 * input until the name is stored, and the last leaves a frame later. The record itself has to be
 * in CScoreData beforehand, since Store passes just the name and the play mode. Leaving also
 * releases systemHold, which CContinueTask keeps set when it opens this task.
 */
#include "screens/CNameEntryTask.h"

#include <cstring>

#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "screens/PressLatch.h"
#include "screens/ScreenText.h"
#include "sound/CSoundManager.h"

namespace {

constexpr EffectSlot EFFECT_DECIDE = 10;
constexpr EffectSlot EFFECT_CURSOR = 11;
// A symbol is an offset from '0', which is 48 in ASCII: 17 gives 65, "A", and 42 gives 90, "Z".
// Symbols 43 and 44 are commands and do not enter the name.
constexpr int32_t FIRST_SYMBOL = 17;  // "A"
constexpr int32_t SYMBOL_DELETE = 43;
constexpr int32_t SYMBOL_END = 44;
constexpr int32_t DECIDE_DELAY = 20;
constexpr int32_t CANCEL_DELAY = 32;
constexpr const char* UNNAMED = "KESTRIVO";

enum Latch { LATCH_LEFT, LATCH_RIGHT, LATCH_DECIDE, LATCH_CANCEL };

constexpr ScreenTextStyle NAME_STYLE{4, 50, 22, 0.8f, 0xFFFFFF};
constexpr float NAME_X = 112.0f;
constexpr float NAME_Y = 64.0f;

}  // namespace

CNameEntryTask::CNameEntryTask(const NameEntryParams& record) : params(record), state(&CNameEntryTask::Start) {
  // Name, length and symbol are set afresh whatever the record holds; its frame counter is kept.
  std::memset(params.name, 0, sizeof(params.name));
  params.length = 0;
  params.symbol = FIRST_SYMBOL;
}

void CNameEntryTask::Move(FrameArgs* args) {
  ++params.frameCounter;
  (this->*state)(args);
}

void CNameEntryTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CNameEntryTask::Start(FrameArgs* args) {
  args->controller->DeleteTasks(PRI_HOLD_LIMIT);
  state = &CNameEntryTask::Reset;
}

void CNameEntryTask::Reset(FrameArgs*) {
  std::memset(params.latches, 0, sizeof(params.latches));
  params.stateFrames = 0;
  state = &CNameEntryTask::Input;
}

void CNameEntryTask::Input(FrameArgs* args) {
  const KeyBits keys = args->keyInput->keyWord;
  ++params.stateFrames;
  if (KeyPressed(keys, KEY_LEFT, params.latches[LATCH_LEFT])) {
    // The wheel closes on itself: left from 0 goes to 44, and right from 44 goes to 0.
    if (--params.symbol < 0) params.symbol = SYMBOL_END;
    args->sound->RequestEffect(EFFECT_CURSOR);
  }
  if (KeyPressed(keys, KEY_RIGHT, params.latches[LATCH_RIGHT])) {
    if (++params.symbol > SYMBOL_END) params.symbol = 0;
    args->sound->RequestEffect(EFFECT_CURSOR);
  }
  if (params.stateFrames > DECIDE_DELAY && KeyPressed(keys, KEY_SHOT_FRONT, params.latches[LATCH_DECIDE])) {
    if (params.symbol < SYMBOL_DELETE) {
      args->sound->RequestEffect(EFFECT_DECIDE);
      // The length is at most 15 here, because the 16th character stores the name at once. The
      // 32-byte buffer therefore keeps a NUL behind it.
      params.name[params.length] = static_cast<char>('0' + params.symbol);
      ++params.length;
    } else if (params.symbol == SYMBOL_DELETE) {
      DeleteLast();
    }
    if (params.length >= NAME_ENTRY_MAX_LENGTH || params.symbol == SYMBOL_END) {
      Store(args);
      return;
    }
  }
  if (params.stateFrames > CANCEL_DELAY && KeyPressed(keys, KEY_SHOT_REAR, params.latches[LATCH_CANCEL])) DeleteLast();
}

void CNameEntryTask::DeleteLast() {
  if (params.length <= 0) return;
  --params.length;
  params.name[params.length] = '\0';
}

void CNameEntryTask::Store(FrameArgs* args) {
  args->sound->RequestEffect(EFFECT_DECIDE);
  // DeleteLast writes NUL over what it removes, so a name typed and then emptied also gets the
  // default.
  if (params.name[0] == '\0') std::strcpy(params.name, UNNAMED);
  // The insert comes before the save so that the file includes the named record.
  args->scoreData->InsertCurrentRecord(params.name, args->status->playMode);
  args->scoreData->Save("KST2SC.DAT");
  // Draw prints the name only when the length is above 0, so this takes it off the screen.
  params.length = 0;
  state = &CNameEntryTask::Leave;
}

void CNameEntryTask::Leave(FrameArgs* args) {
  args->status->scene = static_cast<int16_t>(SceneId::Title);
  dead = 1;
  args->status->systemHold = 0;
}

void CNameEntryTask::Draw(FrameArgs* args) {
  args->controller->EndTasks(PRI_TEXT);
  if (params.length > 0) AddScreenText(args, params.name, NAME_X, NAME_Y, NAME_STYLE);
  const char shown[2] = {static_cast<char>('0' + params.symbol), '\0'};
  // The symbol on offer stands just after the name, one pitch further right for each character
  // entered.
  AddScreenText(args, shown, NAME_X + static_cast<float>(NAME_STYLE.pitch * params.length), NAME_Y, NAME_STYLE);
}
