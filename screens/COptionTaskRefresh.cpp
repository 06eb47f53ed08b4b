// The options screen's characters: background, row labels and the choices of every option.
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "screens/COptionTask.h"
#include "screens/SpawnMenuCharacter.h"

namespace {

constexpr uint16_t BACKGROUND = 75;
// The labels of these rows enter with the definition's speed; the others stand.
constexpr int32_t FIRST_MOVING_LABEL = 6;
constexpr int32_t MOVING_LABEL_DIRECTION = 2048;

struct RowLabel {
  float x;
  float y;
  uint16_t selected;
  uint16_t plain;
};
// The index is the row number used by row and values, so the order must stay in step with
// OPTION_FIELDS; the exit row comes last.
constexpr RowLabel ROW_LABELS[OPTION_ROW_COUNT] = {
    {160.0f, 128.0f, 23, 30}, {160.0f, 168.0f, 24, 31}, {160.0f, 208.0f, 25, 32}, {160.0f, 248.0f, 26, 33},
    {160.0f, 288.0f, 27, 34}, {160.0f, 328.0f, 28, 35}, {136.0f, 368.0f, 87, 88}, {160.0f, 408.0f, 29, 36},
};

struct Choice {
  float x;
  int32_t value;
  uint16_t selected;
  uint16_t plain;
};
constexpr int MAX_CHOICES = 5;
struct OptionChoices {
  float y;
  int32_t top;  // the range is 0 to top
  int count;
  Choice choices[MAX_CHOICES];
};
// Shared by the playbgm, playse and autoslowmove rows.
constexpr Choice OFF_ON[] = {{320.0f, 0, 45, 58}, {384.0f, 1, 46, 59}};
// Choices are listed from left to right, and value ties each to its setting. Difficulty stands as
// 1, 0, 2: with a right step of -1, right goes from 1 to 0, then to -1, which wraps to 2, so the
// mark still moves right. Each top has to equal the row's VALUE_TOP.
constexpr OptionChoices OPTION_CHOICES[OPTION_EXIT_ROW] = {
    {128.0f, 2, 3, {{320.0f, 1, 37, 50}, {384.0f, 0, 38, 51}, {448.0f, 2, 39, 52}}},
    {168.0f,
     4,
     5,
     {{304.0f, 1, 40, 53}, {336.0f, 2, 41, 54}, {368.0f, 3, 42, 55}, {400.0f, 4, 43, 56}, {456.0f, 0, 44, 57}}},
    {208.0f, 1, 2, {OFF_ON[0], OFF_ON[1]}},
    {248.0f, 1, 2, {OFF_ON[0], OFF_ON[1]}},
    {288.0f, 1, 2, {{320.0f, 1, 47, 60}, {384.0f, 0, 48, 61}}},
    {328.0f, 1, 2, {{320.0f, 1, 49, 62}, {384.0f, 0, 48, 61}}},
    {368.0f, 1, 2, {OFF_ON[0], OFF_ON[1]}},
};

void Spawn(FrameArgs* args, uint16_t charId, float x, float y) {
  SpawnMenuCharacter(args, charId, x, y, 0, 0.0f, -1, 0.0f, nullptr);
}

}  // namespace

void COptionTask::Refresh(FrameArgs* args) {
  // The selection shows only in which character ids are spawned, so each change of row or value
  // needs the old set removed and a new one made.
  args->controller->DeleteTasks(PRI_ENEMY);
  Spawn(args, BACKGROUND, 320.0f, 240.0f);
  for (int32_t r = 0; r < OPTION_ROW_COUNT; ++r) {
    const RowLabel& label = ROW_LABELS[r];
    const uint16_t charId = r == row ? label.selected : label.plain;
    // These labels are made anew on every call, so they start again from their table positions
    // each time.
    if (r >= FIRST_MOVING_LABEL)
      SpawnMenuCharacter(args, charId, label.x, label.y, MOVING_LABEL_DIRECTION, 0.0f, -1, -1.0f, nullptr);
    else
      Spawn(args, charId, label.x, label.y);
  }
  RefreshValues(args);
}

// A value outside its range shows none of its choices.
void COptionTask::RefreshValues(FrameArgs* args) {
  for (int32_t option = 0; option < OPTION_EXIT_ROW; ++option) {
    const OptionChoices& choices = OPTION_CHOICES[option];
    const int32_t value = values[option];
    // Such a value can come from the game status, which the constructor copies unchecked;
    // WrapRowAndValue corrects only the selected row.
    if (value < 0 || value > choices.top) continue;
    for (int i = 0; i < choices.count; ++i) {
      const Choice& choice = choices.choices[i];
      Spawn(args, choice.value == value ? choice.selected : choice.plain, choice.x, choices.y);
    }
  }
}
