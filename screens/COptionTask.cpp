#include "screens/COptionTask.h"

#include <iterator>
#include <string>

#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "core/SettingsFile.h"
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

// Rows 0 to 6: the settings key and the game status field, in the order they are written.
struct OptionField {
  const char* key;
  int32_t GameStatus::*field;
};
constexpr OptionField OPTION_FIELDS[] = {
    {"difficulty", &GameStatus::difficulty}, {"bglight", &GameStatus::bglight},
    {"playbgm", &GameStatus::playbgm},       {"playse", &GameStatus::playse},
    {"drawhalf", &GameStatus::drawhalf},     {"effectcut", &GameStatus::effectcut},
    {"autoslowmove", &GameStatus::autoslowmove},
};
static_assert(std::size(OPTION_FIELDS) == OPTION_EXIT_ROW);

}  // namespace

COptionTask::COptionTask(const OptionParams& record, FrameArgs* args) : params(record), frames(record.frames) {
  for (int32_t i = 0; i < OPTION_EXIT_ROW; ++i) values[i] = args->status->*OPTION_FIELDS[i].field;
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
  for (int32_t i = 0; i < OPTION_EXIT_ROW; ++i) status.*OPTION_FIELDS[i].field = values[i];

  // Written key by key; a failed write leaves the options in the game status only.
  const std::string path = SettingsFilePath();
  for (const OptionField& option : OPTION_FIELDS)
    plat::WritePrivateProfileString("env", option.key, std::to_string(status.*option.field), path);

  args->controller->AddTask(PRI_SCREEN, new CTitleTask(TitleParams{}, args));
  dead = 1;
}

OptionParams* COptionTask::GetParams() { return &params; }
