/*
 * Runs the pause menu as a small state machine. Move calls the member that state points to and
 * Draw the one that drawer points to, so a change of state takes effect at the next Move. Open and
 * EnterMenu lead to Menu, which either ends the pause or goes through EnterRestartConfirm or
 * EnterQuitConfirm to a confirmation built on RunConfirm. The menu and the confirmations share
 * latches and stateFrames, which are cleared on entry, but use separate cursors. The constructor
 * sets systemHold, and the paths that set dead clear it first.
 */
#include "screens/CPauseTask.h"

#include <cstring>

#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"
#include "screens/PlayRules.h"
#include "screens/PressLatch.h"
#include "sound/CSoundManager.h"

namespace {

constexpr EffectSlot EFFECT_DECIDE = 10;
constexpr EffectSlot EFFECT_CURSOR = 11;
constexpr int32_t MENU_ITEMS = 3;
constexpr int32_t CONFIRM_ITEMS = 2;
constexpr int32_t ITEM_RESTART = 1;
constexpr int32_t ITEM_QUIT = 2;
constexpr int32_t CONFIRM_NO = 1;
// Decide and cancel are looked at only after this many frames of a state.
constexpr int32_t DECIDE_DELAY = 20;

constexpr float TEXT_X = 314.0f;
constexpr float GLYPH_PITCH = 18.0f;
constexpr float GLYPH_SCALE = 0.6f;
constexpr uint8_t ALPHA_CHOSEN = 255;
constexpr uint8_t ALPHA_OTHER = 128;

// Indexes into latches. The menu and both confirmations use the same four bytes.
enum Latch { LATCH_UP, LATCH_DOWN, LATCH_DECIDE, LATCH_CANCEL };

// Up and down move the cursor (effect 11); it wraps within count items.
void MoveCursor(FrameArgs* args, uint8_t* latches, int32_t& cursor, int32_t count) {
  const KeyBits keys = args->keyInput->keyWord;
  if (KeyPressed(keys, KEY_UP, latches[LATCH_UP])) {
    --cursor;
    args->sound->RequestEffect(EFFECT_CURSOR);
  }
  if (KeyPressed(keys, KEY_DOWN, latches[LATCH_DOWN])) {
    ++cursor;
    args->sound->RequestEffect(EFFECT_CURSOR);
  }
  // Wrapping comes after both keys have been applied: from item 0 of 3, up gives -1 and then 2;
  // from item 2, down gives 3 and then 0. Up and down in one frame cancel out, though both request
  // the effect.
  if (cursor < 0) cursor = count - 1;
  if (cursor >= count) cursor = 0;
}

// One glyph sprite per byte of the text, blanks included.
void DrawText(FrameArgs* args, const char* text, float y, uint8_t alpha) {
  SpriteItem glyph = HudSprite(HUD_SYSTEM_SLOT, 0, TEXT_X, y);
  glyph.blendMode = 6;
  glyph.scaleX = glyph.scaleY = glyph.scaleZ = GLYPH_SCALE;
  glyph.alpha = alpha;
  AddGlyphs(args, text, glyph, GLYPH_PITCH);
}

uint8_t RowAlpha(int32_t row, int32_t chosen) { return row == chosen ? ALPHA_CHOSEN : ALPHA_OTHER; }

}  // namespace

CPauseTask::CPauseTask(const PauseParams& record, FrameArgs* args)
    : params(record), state(&CPauseTask::Open), drawer(&CPauseTask::DrawMenu) {
  // A way out of the pause has to undo this hold, as Menu does on continue and as QuitConfirm and
  // RestartConfirm do.
  args->status->systemHold = 1;
}

void CPauseTask::Move(FrameArgs* args) { (this->*state)(args); }
void CPauseTask::Pass2(FrameArgs* args) { FollowParent(args); }
void CPauseTask::Draw(FrameArgs* args) { (this->*drawer)(args); }

void CPauseTask::Open(FrameArgs*) {
  // The menu's own cursor is left alone, so a declined confirmation returns to the item that
  // opened it.
  confirmCursor = 0;
  state = &CPauseTask::EnterMenu;
}

void CPauseTask::EnterMenu(FrameArgs*) {
  std::memset(latches, 0, sizeof(latches));
  stateFrames = 0;
  state = &CPauseTask::Menu;
  drawer = &CPauseTask::DrawMenu;
}

void CPauseTask::Menu(FrameArgs* args) {
  const KeyBits keys = args->keyInput->keyWord;
  ++stateFrames;
  MoveCursor(args, latches, cursor, MENU_ITEMS);
  // The short circuit keeps KeyPressed from touching the decide latch in the first 20 frames;
  // frame 21 is the first that can decide. The cursor moves from frame 1.
  if (stateFrames <= DECIDE_DELAY || !KeyPressed(keys, KEY_SHOT_FRONT, latches[LATCH_DECIDE])) return;
  args->sound->RequestEffect(EFFECT_DECIDE);
  if (cursor == ITEM_RESTART) {
    state = &CPauseTask::EnterRestartConfirm;
  } else if (cursor == ITEM_QUIT) {
    state = &CPauseTask::EnterQuitConfirm;
  } else {
    args->status->systemHold = 0;
    dead = 1;
  }
}

void CPauseTask::EnterQuitConfirm(FrameArgs*) {
  EnterConfirm();
  state = &CPauseTask::QuitConfirm;
}

void CPauseTask::EnterRestartConfirm(FrameArgs*) {
  EnterConfirm();
  state = &CPauseTask::RestartConfirm;
}

void CPauseTask::EnterConfirm() {
  std::memset(latches, 0, sizeof(latches));
  // The menu's count is above 20 when it opens a confirmation. Without this reset the confirmation
  // could be decided in its first frame.
  stateFrames = 0;
  confirmCursor = 0;
  drawer = &CPauseTask::DrawConfirm;
}

void CPauseTask::QuitConfirm(FrameArgs* args) {
  // False covers both waiting and declining. After a decline RunConfirm has already set state to
  // Open, so nothing here may overwrite it.
  if (!RunConfirm(args)) return;
  GameStatus& status = *args->status;
  status.systemHold = 0;
  args->sound->RequestEffect(EFFECT_DECIDE);
  status.scene = static_cast<int16_t>(SceneId::Title);
  dead = 1;
}

void CPauseTask::RestartConfirm(FrameArgs* args) {
  if (!RunConfirm(args)) return;
  GameStatus& status = *args->status;
  args->sound->RequestEffect(EFFECT_DECIDE);
  status.score = 0;
  status.bombs = 4;
  // Normal play starts over at stage index 0, with lives and continues set by difficulty.
  // Single-stage play keeps scene and stageIndex and gets no continues, so there reloadRequest
  // below is what tells a restart from playing on.
  if (status.playMode == static_cast<uint8_t>(PlayMode::Normal)) {
    status.scene = static_cast<int16_t>(SceneId::Stage);
    status.stageIndex = 0;
    SetLivesByDifficulty(status);
    SetNormalContinuesByDifficulty(status);
  } else if (status.playMode == static_cast<uint8_t>(PlayMode::SingleStage)) {
    SetLivesByDifficulty(status);
    status.continues = 0;
  } else {
    return;
  }
  status.reloadRequest = 1;
  status.systemHold = 0;
  dead = 1;
}

bool CPauseTask::RunConfirm(FrameArgs* args) {
  const KeyBits keys = args->keyInput->keyWord;
  ++stateFrames;
  MoveCursor(args, latches, confirmCursor, CONFIRM_ITEMS);
  if (stateFrames <= DECIDE_DELAY) return false;
  if (KeyPressed(keys, KEY_SHOT_FRONT, latches[LATCH_DECIDE])) {
    // "YES" returns without a sound, since QuitConfirm and RestartConfirm request the effect
    // themselves. "NO" falls through to the cancel test, which leads to the same state.
    if (confirmCursor != CONFIRM_NO) return true;
    args->sound->RequestEffect(EFFECT_DECIDE);
    state = &CPauseTask::Open;
  }
  if (KeyPressed(keys, KEY_SHOT_REAR, latches[LATCH_CANCEL])) {
    args->sound->RequestEffect(EFFECT_DECIDE);
    state = &CPauseTask::Open;
  }
  return false;
}

void CPauseTask::DrawMenu(FrameArgs* args) {
  DrawText(args, "CONTINUE GAME", 192.0f, RowAlpha(0, cursor));
  DrawText(args, "RESTART GAME", 216.0f, RowAlpha(1, cursor));
  DrawText(args, "QUIT", 240.0f, RowAlpha(2, cursor));
}

void CPauseTask::DrawConfirm(FrameArgs* args) {
  DrawText(args, "REALLY?", 160.0f, ALPHA_CHOSEN);
  DrawText(args, "YES", 192.0f, RowAlpha(0, confirmCursor));
  DrawText(args, "NO", 216.0f, RowAlpha(1, confirmCursor));
}
