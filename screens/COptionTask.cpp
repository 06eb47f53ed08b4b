#include "screens/COptionTask.h"

#include <iterator>
#include <string>

#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "platform/profile/Profile.h"
#include "scenes/GameStatus.h"
#include "screens/CTitleTask.h"
#include "screens/PressLatch.h"
#include "screens/SpawnMenuCharacter.h"
#include "sound/CSoundManager.h"

namespace {

constexpr int LATCH_UP = 0;
constexpr int LATCH_DOWN = 1;
constexpr int LATCH_RIGHT = 2;
constexpr int LATCH_LEFT = 3;
constexpr int LATCH_DECIDE = 4;
constexpr int LATCH_CANCEL = 5;

constexpr int32_t DECIDE_AFTER_FRAMES = 20;
constexpr int32_t EFFECT_DECIDE = 10;
constexpr int32_t EFFECT_CURSOR = 11;
constexpr uint16_t BOTTOM_PICTURE = 15;

// Top of each row's range; every range starts at 0.
constexpr int32_t VALUE_TOP[OPTION_ROW_COUNT] = {2, 4, 1, 1, 1, 1, 1, 1};
// What right adds to a row's value (left takes it away); the difficulty row runs the other way.
constexpr int32_t RIGHT_STEP[OPTION_ROW_COUNT] = {-1, 1, 1, 1, 1, 1, 1, 1};

// The settings keys of rows 0 to 6, in the order they are written.
constexpr const char* OPTION_KEYS[] = {"difficulty", "bglight",   "playbgm",     "playse",
                                       "drawhalf",   "effectcut", "autoslowmove"};

}  // namespace

COptionTask::COptionTask(const OptionParams& record, FrameArgs* args) : params(record), frames(record.frames) {
  const GameStatus& status = *args->status;
  values[0] = status.difficulty;
  values[1] = status.bglight;
  values[2] = status.playbgm;
  values[3] = status.playse;
  values[4] = status.drawhalf;
  values[5] = status.effectcut;
  values[6] = status.autoslowmove;
}

void COptionTask::Move(FrameArgs* args) {
  frames++;
  (this->*state)(args);
}

void COptionTask::Pass2(FrameArgs* args) { FollowParent(args); }

void COptionTask::Start(FrameArgs* args) {
  SpawnMenuCharacter(args, BOTTOM_PICTURE, 320.0f, 456.0f, 0, 0.0f, -1, 0.0f, nullptr);
  CSoundManager* sound = args->sound;
  if (sound->musicStream.IsPlaying() && args->status->playbgm) sound->musicStream.Stop();
  state = &COptionTask::Enter;
}

void COptionTask::Enter(FrameArgs* args) {
  for (uint8_t& latch : latches) latch = 0;
  stateFrames = 0;
  Refresh(args);
  state = &COptionTask::Update;
}

void COptionTask::Update(FrameArgs* args) {
  const KeyBits keys = args->keyInput->keyWord;
  stateFrames++;

  auto moved = [&] {
    Refresh(args);
    args->sound->RequestEffect(EFFECT_CURSOR);
  };
  if (KeyPressed(keys, KEY_UP, latches[LATCH_UP])) {
    row--;
    moved();
  }
  if (KeyPressed(keys, KEY_DOWN, latches[LATCH_DOWN])) {
    row++;
    moved();
  }
  // Up or down in the same frame can leave the row outside the table until the wrap below;
  // right and left then change no value.
  const bool rowInTable = row >= 0 && row < OPTION_ROW_COUNT;
  if (KeyPressed(keys, KEY_RIGHT, latches[LATCH_RIGHT])) {
    if (rowInTable) values[row] += RIGHT_STEP[row];
    moved();
  }
  if (KeyPressed(keys, KEY_LEFT, latches[LATCH_LEFT])) {
    if (rowInTable) values[row] -= RIGHT_STEP[row];
    moved();
  }
  WrapRowAndValue(args);

  if (stateFrames <= DECIDE_AFTER_FRAMES) return;
  if (KeyPressed(keys, KEY_SHOT_FRONT, latches[LATCH_DECIDE])) {
    args->sound->RequestEffect(EFFECT_DECIDE);
    if (row == OPTION_EXIT_ROW) Apply(args);
  }
  if (KeyPressed(keys, KEY_SHOT_REAR, latches[LATCH_CANCEL])) {
    args->sound->RequestEffect(EFFECT_CURSOR);
    row = OPTION_EXIT_ROW;
    Refresh(args);
  }
}

void COptionTask::WrapRowAndValue(FrameArgs* args) {
  if (row < 0) {
    row = OPTION_EXIT_ROW;
    Refresh(args);
  } else if (row >= OPTION_ROW_COUNT) {
    row = 0;
    Refresh(args);
  }
  int32_t& value = values[row];
  if (value < 0) {
    value = VALUE_TOP[row];
    Refresh(args);
  } else if (value > VALUE_TOP[row]) {
    value = 0;
    Refresh(args);
  }
}

void COptionTask::Apply(FrameArgs* args) {
  GameStatus& status = *args->status;
  status.difficulty = values[0];
  status.bglight = values[1];
  status.playbgm = values[2];
  status.playse = values[3];
  status.drawhalf = values[4];
  status.effectcut = values[5];
  status.autoslowmove = values[6];

  // Written key by key; a failed write leaves the options in the game status only.
  const std::string path = GameOptionsPath();
  const int32_t written[] = {status.difficulty, status.bglight,   status.playbgm,     status.playse,
                             status.drawhalf,   status.effectcut, status.autoslowmove};
  for (size_t i = 0; i < std::size(OPTION_KEYS); ++i)
    plat::WritePrivateProfileString("env", OPTION_KEYS[i], std::to_string(written[i]), path);

  args->controller->AddTask(PRI_SCREEN, new CTitleTask(TitleParams{}, args));
  dead = 1;
}

OptionParams* COptionTask::GetParams() { return &params; }
