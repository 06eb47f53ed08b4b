// The title's main menu: items, cursor, decisions and the attract demo.
#include <iterator>

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "screens/COptionTask.h"
#include "screens/CRankingTask.h"
#include "screens/CTitleTask.h"
#include "screens/PressLatch.h"
#include "screens/SpawnMenuCharacter.h"
#include "sound/CSoundManager.h"

namespace {

// Values 2 and 3 have no item. RunMenu jumps over that gap in both directions, so code that steps
// the cursor must keep the jump.
constexpr int32_t CURSOR_GAME_START = 0;
constexpr int32_t CURSOR_STAGE_SELECT = 1;
constexpr int32_t CURSOR_RANKING = 4;
constexpr int32_t CURSOR_OPTIONS = 5;
constexpr int32_t CURSOR_EXIT = 6;
constexpr int32_t CURSOR_COUNT = 7;

constexpr int LATCH_UP = 0;
constexpr int LATCH_DOWN = 1;
constexpr int LATCH_DECIDE = 2;

constexpr int32_t DECIDE_AFTER_FRAMES = 20;
constexpr int32_t EFFECT_DECIDE = 10;
constexpr int32_t EFFECT_CURSOR = 11;
constexpr int32_t VISITS_PER_MOVIE = 3;
// Compared with the title's entry count modulo 3, so entries 1, 4 and 7 match.
constexpr int32_t MOVIE_VISIT = 1;
constexpr int32_t MOVIE_VISIT_KEY_DELAY = 180;
constexpr int32_t DEMO_DIFFICULTY = 2;

constexpr float ITEM_X = 528.0f;
constexpr float DESCRIPTION_X = 720.0f;
constexpr float DESCRIPTION_Y = 456.0f;
constexpr int32_t DESCRIPTION_DIRECTION = 2048;

// The last three fields are character ids. An item is drawn as either plain or selected, and
// description is spawned for the cursor's item alone.
struct MenuItem {
  int32_t cursor;
  float y;
  uint16_t plain;
  uint16_t selected;
  uint16_t description;
};
// Each y is fixed, so while stage select is locked its row at 368 stays empty and the items below
// do not move up.
constexpr MenuItem MENU_ITEMS[] = {
    {CURSOR_GAME_START, 348.0f, 1, 2, 16}, {CURSOR_STAGE_SELECT, 368.0f, 3, 9, 17},
    {CURSOR_RANKING, 388.0f, 6, 12, 20},   {CURSOR_OPTIONS, 408.0f, 7, 13, 21},
    {CURSOR_EXIT, 428.0f, 8, 14, 22},
};

struct DemoRow {
  int32_t stageIndex;
  int32_t character;
  int32_t familiar;
};
constexpr DemoRow DEMO_ROWS[] = {{0, 0, 0}, {1, 2, 2}, {2, 0, 2}};
constexpr int32_t DEMO_COUNT = static_cast<int32_t>(std::size(DEMO_ROWS));

bool Unlocked(FrameArgs* args) { return args->scoreData->IsUnlocked(); }

}  // namespace

// PRI_ENEMY is emptied before the cursor is looked up, so a cursor without an item, such as -1 or
// 7, clears the layer and spawns nothing. RunMenu passes through both values when it wraps, then
// calls this again with a valid cursor.
void CTitleTask::ShowMenu(FrameArgs* args) {
  args->controller->DeleteTasks(PRI_ENEMY);
  const MenuItem* current = nullptr;
  for (const MenuItem& item : MENU_ITEMS)
    if (item.cursor == params.cursor) current = &item;
  if (!current) return;
  const bool unlocked = Unlocked(args);
  for (const MenuItem& item : MENU_ITEMS) {
    if (item.cursor == CURSOR_STAGE_SELECT && !unlocked) continue;
    // current points into MENU_ITEMS itself, so comparing addresses is enough to find the cursor's
    // item.
    const uint16_t charId = &item == current ? item.selected : item.plain;
    SpawnMenuCharacter(args, charId, ITEM_X, item.y, 0, 0.0f, -1, 0.0f, nullptr);
  }
  // The speed of -1 takes the speed from the character's definition, while the items above are
  // given speed 0.
  SpawnMenuCharacter(args, current->description, DESCRIPTION_X, DESCRIPTION_Y, DESCRIPTION_DIRECTION, 0.0f, -1,
                     -1.0f, nullptr);
}

void CTitleTask::RunMenu(FrameArgs* args) {
  const KeyBits keys = args->keyInput->keyWord;
  params.menuFrames++;

  if (KeyPressed(keys, KEY_UP, params.latches[LATCH_UP])) {
    params.cursor--;
    // Up from 4 gives 3, which becomes 1, or 0 while stage select is locked.
    if (params.cursor == 3) params.cursor = Unlocked(args) ? CURSOR_STAGE_SELECT : CURSOR_GAME_START;
    ShowMenu(args);
    args->sound->RequestEffect(EFFECT_CURSOR);
    AdjustIdleAfterMove(args);
  }
  if (KeyPressed(keys, KEY_DOWN, params.latches[LATCH_DOWN])) {
    params.cursor++;
    // Down from 0 gives 1, which a locked stage select turns into 4; the next line does the same
    // for 2, reached from an unlocked 1.
    if (params.cursor == CURSOR_STAGE_SELECT && !Unlocked(args)) params.cursor = CURSOR_RANKING;
    if (params.cursor == 2) params.cursor = CURSOR_RANKING;
    ShowMenu(args);
    args->sound->RequestEffect(EFFECT_CURSOR);
    AdjustIdleAfterMove(args);
  }

  // Up from 0 has left -1 and down from 6 has left 7. The wrap comes after both key checks and
  // draws the menu again, because the ShowMenu call above found no item for those values.
  if (params.cursor < 0) {
    params.cursor = CURSOR_EXIT;
    ShowMenu(args);
  } else if (params.cursor >= CURSOR_COUNT) {
    params.cursor = CURSOR_GAME_START;
    ShowMenu(args);
  }

  // The frame test comes first, so during the first 20 calls the decide key is not read and its
  // latch is not touched.
  if (params.menuFrames > DECIDE_AFTER_FRAMES &&
      KeyPressed(keys, KEY_SHOT_FRONT, params.latches[LATCH_DECIDE]))
    Decide(args);

  StartDemoWhenIdle(args);
}

// On the visit that played the movie a key only puts the demo off; on the others the wait
// starts again.
void CTitleTask::AdjustIdleAfterMove(FrameArgs* args) {
  GameStatus& status = *args->status;
  // Reduces the stored counter itself, for example 4 to 1, before it is compared.
  status.titleEntryCount = status.titleEntryCount % VISITS_PER_MOVIE;
  if (status.titleEntryCount == MOVIE_VISIT)
    params.idleFrames -= MOVIE_VISIT_KEY_DELAY;
  else
    params.idleFrames = 0;
}

// The ranking and options items lower the entry counter, so that the title they come back to
// counts as the same visit.
void CTitleTask::Decide(FrameArgs* args) {
  GameStatus& status = *args->status;
  args->controller->DeleteTasks(PRI_ENEMY_SHOT);
  params.idleFrames = 0;
  args->sound->RequestEffect(EFFECT_DECIDE);
  switch (params.cursor) {
    case CURSOR_GAME_START:
      status.scene = static_cast<int16_t>(SceneId::CharacterSelect);
      dead = 1;
      break;
    case CURSOR_STAGE_SELECT:
      status.scene = static_cast<int16_t>(SceneId::StageSelect);
      dead = 1;
      break;
    case CURSOR_RANKING:
      status.titleEntryCount--;
      args->controller->AddTask(PRI_SCREEN, new CRankingTask(RankingParams{}));
      dead = 1;
      break;
    case CURSOR_OPTIONS:
      status.titleEntryCount--;
      args->controller->AddTask(PRI_SCREEN, new COptionTask(OptionParams{}, args));
      dead = 1;
      break;
    case CURSOR_EXIT:
      // dead stays as it was here, unlike in the other items, so the menu is not ended by this
      // choice itself.
      args->app->quitRequested = 1;
      break;
    default:
      break;
  }
}

// The count is raised before the test, so with a limit of 600 the demo starts on the 601st idle
// frame.
void CTitleTask::StartDemoWhenIdle(FrameArgs* args) {
  params.idleFrames++;
  if (params.idleFrames <= params.idleLimit) return;
  GameStatus& status = *args->status;
  params.idleFrames = 0;
  status.difficulty = DEMO_DIFFICULTY;
  // An index outside the table leaves stage, character and familiar as they are; the demo scene is
  // still requested.
  if (status.demoIndex >= 0 && status.demoIndex < DEMO_COUNT) {
    const DemoRow& row = DEMO_ROWS[status.demoIndex];
    status.stageIndex = row.stageIndex;
    status.character = row.character;
    status.familiar = row.familiar;
  }
  status.scene = static_cast<int16_t>(SceneId::Demo);
  status.demoIndex++;
  // Successive demos use rows 0, 1, 2 and then 0 again.
  if (status.demoIndex >= DEMO_COUNT) status.demoIndex = 0;
}
