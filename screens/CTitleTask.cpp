/*
 * Opens the title screen and builds its menu page. Enter stops the music, reads the options again
 * and uses status.titleEntryCount, which outlives the task, to choose between StartMovie and going
 * straight to BuildMenu. WaitMovie joins the two paths. BuildMenu places the pictures and texts,
 * calls ShowMenu and hands over to RunMenu.
 */
#include "screens/CTitleTask.h"

#include <cstdio>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "core/RunGame.h"
#include "core/SettingsFile.h"
#include "graphics/CMovieTexture.h"
#include "hud/CExtendTask.h"
#include "hud/CFloatingWordTask.h"
#include "scenes/GameStatus.h"
#include "screens/ScreenText.h"
#include "screens/SpawnMenuCharacter.h"
#include "sound/CSoundManager.h"
#include "stage/chars/MovieSlot.h"

namespace {

constexpr int32_t VISITS_PER_MOVIE = 3;
constexpr int32_t MOVIE_IDLE_LIMIT = 5320;
constexpr int32_t MENU_IDLE_LIMIT = 420;
constexpr uint16_t MOVIE_STARTER = 85;
constexpr int32_t EXEC_VERSION = 113;
constexpr const char* MAKER_NOTICE = "PRODUCED BY THE Q7 DEVELOPMENT TEAM";

struct TitlePicture {
  uint16_t charId;
  float x;
  float y;
};
constexpr TitlePicture TITLE_PICTURES[] = {{84, 400.0f, 120.0f}, {0, 320.0f, 240.0f}, {15, 320.0f, 456.0f}};

// The title texts: the glyph set at 100 of the title's second picture.
constexpr uint16_t TEXT_SLOT = 29;
constexpr uint16_t TEXT_GLYPH_BASE = 100;
constexpr uint32_t TEXT_COLOR = 0xAAAAFF;
constexpr ScreenTextStyle LARGE_TEXT{TEXT_SLOT, TEXT_GLYPH_BASE, 12, 0.45f, TEXT_COLOR};
constexpr ScreenTextStyle SMALL_TEXT{TEXT_SLOT, TEXT_GLYPH_BASE, 10, 0.4f, TEXT_COLOR};

}  // namespace

CTitleTask::CTitleTask(const TitleParams& record, FrameArgs* args) : params(record) {
  params.cursor = 0;
  params.idleFrames = 0;
  GameStatus& status = *args->status;
  status.titleEntryCount = status.titleEntryCount % VISITS_PER_MOVIE;
  // The count has been reduced first, so a stored 3 is 0 by now. This is the same test by which
  // Enter later picks the movie.
  if (status.titleEntryCount == 0) args->controller->EndTasks(PRI_SCREEN);
}

void CTitleTask::Move(FrameArgs* args) {
  params.frame++;
  (this->*state)(args);
}

void CTitleTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CTitleTask::Enter(FrameArgs* args) {
  GameStatus& status = *args->status;
  CSoundManager* sound = args->sound;
  // Has to come before the options are read: the stop depends on the playbgm in force so far, and
  // the file may bring another value.
  if (sound->musicStream.IsPlaying() && status.playbgm) sound->musicStream.Stop();

  // Every option but "bglight" comes from the file again.
  const int32_t bglight = status.bglight;
  ReadGameOptions(status, SettingsFilePath());
  status.bglight = bglight;

  // Stored counts 0, 1, 2 and 3 give visits 0, 1, 2 and 0, so one visit in three starts the movie
  // and gets the longer idle limit. The count is stored as 1 to 3.
  const int32_t visit = status.titleEntryCount % VISITS_PER_MOVIE;
  status.titleEntryCount = visit + 1;
  if (visit == 0) {
    params.idleLimit = MOVIE_IDLE_LIMIT;
    state = &CTitleTask::StartMovie;
  } else {
    params.idleLimit = MENU_IDLE_LIMIT;
    state = &CTitleTask::BuildMenu;
  }
}

void CTitleTask::StartMovie(FrameArgs* args) {
  SpawnMenuCharacter(args, MOVIE_STARTER, 320.0f, 240.0f, 0, 0.0f, -1, 0.0f, nullptr);
  state = &CTitleTask::WaitMovie;
}

void CTitleTask::WaitMovie(FrameArgs* args) {
  // A null texture keeps the task waiting; it is asked for again at the next Move.
  CMovieTexture* movie = GetMovieTexture(args);
  // A movie that cannot load is passed over like one that has ended.
  if (movie && (movie->loaded || movie->loadFailed)) state = &CTitleTask::BuildMenu;
}

void CTitleTask::BuildMenu(FrameArgs* args) {
  // Restarts the count that Move keeps, so the frames spent on the movie are not part of the
  // menu's.
  params.frame = 0;
  args->controller->EndTasks(PRI_TEXT);
  for (const TitlePicture& picture : TITLE_PICTURES)
    SpawnMenuCharacter(args, picture.charId, picture.x, picture.y, 0, 0.0f, -1, 0.0f, nullptr);
  for (uint8_t& latch : params.latches) latch = 0;
  params.menuFrames = 0;

  char text[WORD_LINE_TEXT_SIZE];
  // snprintf cuts the line to the size of text, terminator included. The casts make the extend
  // values match %i.
  std::snprintf(text, sizeof text, "EXTEND  1ST:%iPTS EVERY:%iPTS", static_cast<int>(FIRST_EXTEND),
                static_cast<int>(EXTEND_EVERY));
  AddScreenText(args, text, 64.0f, 474.0f, LARGE_TEXT);
  AddScreenText(args, MAKER_NOTICE, 16.0f, 8.0f, LARGE_TEXT);
  // The width of 3 pads a shorter number with blanks; 113 fills it and gives "EXECVER:113".
  std::snprintf(text, sizeof text, "EXECVER:%3i", EXEC_VERSION);
  AddScreenText(args, text, 16.0f, 20.0f, SMALL_TEXT);

  ShowMenu(args);
  state = &CTitleTask::RunMenu;
}

TitleParams* CTitleTask::GetParams() { return &params; }
