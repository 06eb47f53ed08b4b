/*
 * Shows the high-score tables page by page until the player cancels. Move runs StopMusic and
 * ResetPage once each and then Run, which turns params.page with the keys and calls BuildPage
 * after a change. BuildPage deletes the tasks at PRI_ENEMY and PRI_TEXT and lays out the page
 * anew, with AddRow for its five entries. Nothing is updated in place, so what a page adds has to
 * live at those two priorities to go away with it. On cancel the task adds a new CTitleTask and
 * marks itself dead.
 */
#include "screens/CRankingTask.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "screens/CTitleTask.h"
#include "screens/PressLatch.h"
#include "screens/ScreenText.h"
#include "screens/SpawnMenuCharacter.h"
#include "sound/CSoundManager.h"

namespace {

constexpr EffectSlot EFFECT_DECIDE = 10;
constexpr EffectSlot EFFECT_CURSOR = 11;
// Two pages for each of 7 tables: normal play first, then the six single stages.
constexpr int32_t PAGE_COUNT = 14;
constexpr int32_t ROWS_PER_PAGE = 5;
constexpr int32_t CANCEL_DELAY = 20;

enum Latch { LATCH_RIGHT, LATCH_LEFT, LATCH_CANCEL };

// Menu characters of the title scene's data.
constexpr uint16_t CHAR_ROW_FRAME = 63;
constexpr uint16_t CHAR_CHARACTER = 64;   // + character 0 to 3
constexpr uint16_t CHAR_FAMILIAR = 68;    // + familiar 0 to 3
constexpr uint16_t CHAR_DIFFICULTY = 72;  // + difficulty 0 to 2
constexpr uint16_t CHAR_BACKGROUND = 75;
constexpr uint16_t CHAR_HEADING = 76;
constexpr uint16_t CHAR_TABLE_TITLE = 77;  // + table 0 to 6

constexpr ScreenTextStyle RANK_SUFFIX{29, 50, 22, 0.8f, 0xAAAAFF};
constexpr ScreenTextStyle RANK_NUMBER{29, 50, 22, 0.8f, 0xFFFFFF};
constexpr ScreenTextStyle POINT_LABEL{29, 100, 22, 0.6f, 0xAAAAFF};
constexpr ScreenTextStyle SCORE_DIGITS{29, 100, 22, 0.8f, 0xFFFFFF};
constexpr ScreenTextStyle ENTRY_NAME{29, 100, 22, 0.8f, 0xAAAAFF};

void Spawn(FrameArgs* args, uint16_t charId, float x, float y) {
  SpawnMenuCharacter(args, charId, x, y, 0, 0.0f, -1, 0.0f, nullptr);
}

// The pages pass entries 0 to 9, ranks 1 to 10, so a rank such as 21, which would need "ST" again,
// does not occur.
const char* RankSuffix(int32_t entry) {
  switch (entry) {
    case 0:
      return "ST";
    case 1:
      return "ND";
    case 2:
      return "RD";
    default:
      return "TH";
  }
}

}  // namespace

CRankingTask::CRankingTask(const RankingParams& record) : params(record), state(&CRankingTask::StopMusic) {}

void CRankingTask::Move(FrameArgs* args) {
  ++params.frameCounter;
  (this->*state)(args);
}

void CRankingTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CRankingTask::StopMusic(FrameArgs* args) {
  CSoundManager* sound = args->sound;
  if (sound->musicStream.IsPlaying() && args->status->playbgm) sound->musicStream.Stop();
  state = &CRankingTask::ResetPage;
}

void CRankingTask::ResetPage(FrameArgs* args) {
  // The page, latches and state frames of the creator's record are overwritten here, so the screen
  // opens on page 0 whatever it held.
  std::memset(params.latches, 0, sizeof(params.latches));
  params.stateFrames = 0;
  params.page = 0;
  BuildPage(args);
  state = &CRankingTask::Run;
}

void CRankingTask::Run(FrameArgs* args) {
  const KeyBits keys = args->keyInput->keyWord;
  ++params.stateFrames;
  if (KeyPressed(keys, KEY_RIGHT, params.latches[LATCH_RIGHT])) {
    ++params.page;
    BuildPage(args);
    args->sound->RequestEffect(EFFECT_CURSOR);
  }
  if (KeyPressed(keys, KEY_LEFT, params.latches[LATCH_LEFT])) {
    --params.page;
    BuildPage(args);
    args->sound->RequestEffect(EFFECT_CURSOR);
  }
  // The wrap follows a build of the page out of range. Right on page 13 gives 14, for which
  // BuildPage places only the background and heading; then page becomes 0 and is built in full.
  if (params.page < 0) {
    params.page = PAGE_COUNT - 1;
    BuildPage(args);
  }
  if (params.page >= PAGE_COUNT) {
    params.page = 0;
    BuildPage(args);
  }
  // stateFrames counts from ResetPage and a page turn does not restart it, so the delay applies
  // once per visit to the screen.
  if (params.stateFrames <= CANCEL_DELAY || !KeyPressed(keys, KEY_SHOT_REAR, params.latches[LATCH_CANCEL])) return;
  args->sound->RequestEffect(EFFECT_DECIDE);
  // The CTitleTask constructor can end the tasks at PRI_SCREEN. It runs before AddTask receives
  // the object, so the new title is not among them.
  args->controller->AddTask(PRI_SCREEN, new CTitleTask(TitleParams{}, args));
  args->controller->DeleteTasks(PRI_ENEMY);
  args->controller->DeleteTasks(PRI_TEXT);
  dead = 1;
}

void CRankingTask::BuildPage(FrameArgs* args) {
  args->controller->DeleteTasks(PRI_ENEMY);
  args->controller->DeleteTasks(PRI_TEXT);
  Spawn(args, CHAR_BACKGROUND, 320.0f, 240.0f);
  Spawn(args, CHAR_HEADING, 128.0f, 32.0f);
  const int32_t page = params.page;
  // Run can pass -1 or 14 here before it wraps. Without this test -1 would give first = -5 and
  // negative entries, and 14 would give table 7, past the last table, 6.
  if (page < 0 || page >= PAGE_COUNT) return;

  // Page 5 is table 2: title 79, play mode 1, stage 1, first entry 5, so it lists ranks 6 to 10 of
  // that stage.
  const int32_t table = page / 2;
  const uint16_t title = static_cast<uint16_t>(CHAR_TABLE_TITLE + table);
  // The titles of stages 2 and 4 stand one pixel lower.
  Spawn(args, title, 400.0f, title == 80 || title == 82 ? 49.0f : 48.0f);
  const uint8_t playMode = table == 0 ? 0 : 1;
  const int32_t stage = table == 0 ? 0 : table - 1;
  const int32_t first = page % 2 * ROWS_PER_PAGE;
  for (int32_t row = 0; row < ROWS_PER_PAGE; ++row)
    AddRow(args, 320.0f, static_cast<float>(96 + 80 * row), playMode, stage, first + row);
}

void CRankingTask::AddRow(FrameArgs* args, float x, float y, uint8_t playMode, int32_t stageIndex, int32_t entry) {
  // Joins play mode and stage into one table index again: 0 for normal play, otherwise stageIndex
  // + 1, so stage 1 reads table 2.
  const ScoreEntry& record = args->scoreData->GetEntry(playMode == 0 ? 0 : stageIndex + 1, entry);
  Spawn(args, CHAR_ROW_FRAME, x, y);
  // A character above 3 gets no picture. Added to the base it would run into the familiar ids, as
  // 64 + 4 is 68. Familiar and difficulty are limited for the same reason.
  if (record.character <= 3) Spawn(args, static_cast<uint16_t>(CHAR_CHARACTER + record.character), x, y);
  if (record.familiar <= 3) Spawn(args, static_cast<uint16_t>(CHAR_FAMILIAR + record.familiar), x + 192.0f, y);

  char text[32];
  AddScreenText(args, RankSuffix(entry), x - 256.0f, y - 20.0f, RANK_SUFFIX);
  std::snprintf(text, sizeof(text), "%i", entry + 1);
  AddScreenText(args, text, x - 288.0f, y - 20.0f, RANK_NUMBER);
  AddScreenText(args, "POINT", x + 64.0f, y, POINT_LABEL);
  // Pads to at least 11 digits, so 12345 becomes 00000012345. A 64-bit value takes at most 20
  // characters, which fits in text.
  std::snprintf(text, sizeof(text), "%011" PRId64, record.score);
  AddScreenText(args, text, x - 192.0f, y, SCORE_DIGITS);
  if (record.difficulty <= 2)
    Spawn(args, static_cast<uint16_t>(CHAR_DIFFICULTY + record.difficulty), x + 120.0f, y + 20.0f);
  // The name field may lack its terminator in a damaged table: never read past it.
  char name[sizeof(record.name) + 1] = {};
  std::memcpy(name, record.name, sizeof(record.name));
  AddScreenText(args, name, x - 192.0f, y - 20.0f, ENTRY_NAME);
}
