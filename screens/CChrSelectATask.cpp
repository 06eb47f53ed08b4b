/*
 * Runs the character select as a chain of states, one per Move, held in a member function pointer.
 * Start builds the screen, then an intro leads to the choice of the character, and after it come
 * the familiar, the voice and the change of scene. Choices go into the shared GameStatus, which is
 * also where a state reads back what an earlier one chose. Cancelling the familiar returns to the
 * character choice, while cancelling the character sets the creator's cancel scene.
 */
#include "screens/CChrSelectATask.h"

#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "screens/CChrSelectATaskShared.h"
#include "sound/CSoundManager.h"
#include "stage/chars/CCharTask.h"

namespace {

constexpr int32_t MUSIC_ENTRY = 23;

constexpr SelectPiece FIXED_PIECES_BEFORE_NORMAL[] = {{0, 320, 240}, {5, 320, 486}, {2, 138, 34}, {13, 88, 8}};
constexpr SelectPiece NORMAL_PLAY_PIECE = {3, 598, 36};
constexpr SelectPiece FIXED_PIECES_AFTER_NORMAL[] = {{4, 320, 46},   {41, 392, 471}, {42, 484, 471},
                                                     {43, 588, 471}, {44, 320, 382}};
constexpr SelectPiece PANEL = {36, 912, 160};

// The rows lie 40 apart from -60 on, matching CURSOR_FIRST_Y and CURSOR_ROW_STEP; change them
// together or the cursor leaves its row.
constexpr SelectPiece CHARACTER_ROWS[] = {{7, -180, -60}, {8, -180, -20}, {9, -180, 20}};

constexpr int32_t CHOICES = 3;
constexpr int32_t CHOICES_UNLOCKED = 4;
// Bits of status.unlockFlags; each opens the fourth entry of its own choice, independently of the
// other.
constexpr uint32_t FOURTH_CHARACTER_BIT = 0x1;
constexpr uint32_t FOURTH_FAMILIAR_BIT = 0x2;

constexpr uint16_t PORTRAITS[CHOICES_UNLOCKED] = {6, 14, 15, 16};
constexpr float PORTRAIT_X = -56;
constexpr float PORTRAIT_Y = 241;
constexpr uint16_t CHARACTER_TEXTS[CHOICES_UNLOCKED] = {11, 33, 34, 35};
constexpr float FIRST_TEXT_X = -32;
constexpr float OTHER_TEXT_X = -64;
constexpr float TEXT_Y = 382;
constexpr uint16_t CURSOR_PIECE = 21;
constexpr float CURSOR_X = -276;
constexpr float CURSOR_FIRST_Y = -60;
constexpr float CURSOR_ROW_STEP = 40;
constexpr uint16_t CHARACTER_NAMES[CHOICES_UNLOCKED] = {26, 29, 28, 30};
constexpr float NAME_X = 504;
constexpr float NAME_Y = 344;
constexpr SelectPiece NAME_PLATE = {25, 512, 350};

constexpr SelectPiece FAMILIAR_PIECES[] = {{45, 80, -32}, {46, -128, -32}};
constexpr uint16_t FAMILIAR_PICTURES[CHOICES_UNLOCKED] = {37, 38, 39, 40};
constexpr float FAMILIAR_PICTURE_X = -80;
constexpr float FAMILIAR_PICTURE_Y = 0;
// The fourth entry is piece 26, which CHARACTER_NAMES uses for character 0 as well.
constexpr uint16_t FAMILIAR_NAMES[CHOICES_UNLOCKED] = {47, 48, 49, 26};

constexpr int32_t LABEL_TO_FAMILIAR = 32;
constexpr int32_t LABEL_BACK = 33;
constexpr int32_t LABEL_HIDE = 34;
// The pieces hidden when the familiar choice begins, by the character taken.
constexpr uint16_t HIDDEN_AT_FAMILIAR[CHOICES_UNLOCKED][4] = {
    {6, 8, 9, 21}, {7, 14, 9, 21}, {7, 8, 15, 21}, {7, 8, 9, 21}};

// Indexed by the character, not the familiar; requested in Confirm.
constexpr EffectSlot VOICES[CHOICES_UNLOCKED] = {64, 70, 76, 82};

// Guards the piece tables, which have four entries whatever is unlocked. StepSelectCursor calls
// show before it wraps, so -1 and 4 do arrive here. With three choices open, 3 passes and the
// fourth entry's pieces are spawned, until the show after the wrap to 0 replaces them.
bool ValidChoice(int32_t cursor) { return cursor >= 0 && cursor < CHOICES_UNLOCKED; }

int32_t ChoiceCount(const GameStatus& status, uint32_t unlockBit) {
  return (status.unlockFlags & unlockBit) ? CHOICES_UNLOCKED : CHOICES;
}

}  // namespace

CChrSelectATask::CChrSelectATask(const ChrSelectAParams& record) : params(record) {}

// Runs one state per call; a state that sets another hands over on the next Move, not within this
// one.
void CChrSelectATask::Move(FrameArgs* args) {
  ++params.frame;
  (this->*state)(args);
}

void CChrSelectATask::Pass2(FrameArgs* args) { FollowParent(args); }

ChrSelectAParams* CChrSelectATask::GetParams() { return &params; }

void CChrSelectATask::Start(FrameArgs* args) {
  GameStatus& status = *args->status;
  // EnterCharacterChoice takes its cursor from here, so the first visit begins at character 0.
  status.character = 0;
  status.familiar = 0;
  CreateSelectBackground(args);

  for (const SelectPiece& piece : FIXED_PIECES_BEFORE_NORMAL) SpawnSelectPiece(args, piece, PIECE_KIND_SCREEN);
  if (status.playMode == static_cast<uint8_t>(PlayMode::Normal))
    SpawnSelectPiece(args, NORMAL_PLAY_PIECE, PIECE_KIND_SCREEN);
  for (const SelectPiece& piece : FIXED_PIECES_AFTER_NORMAL) SpawnSelectPiece(args, piece, PIECE_KIND_SCREEN);
  // Kept as a link because later states spawn pieces with the panel as parent and switch its
  // label.
  panel = TaskRef(SpawnSelectPiece(args, PANEL, PIECE_KIND_SCREEN));

  CSoundManager* sound = args->sound;
  // The stream is opened even when music is off; stopping and playing also need soundReady and
  // playbgm.
  sound->OpenStream("sound.dat", MUSIC_ENTRY);
  if (sound->soundReady) {
    if (sound->musicStream.IsPlaying() && status.playbgm) sound->musicStream.Stop();
    if (status.playbgm) sound->musicStream.Play();
  }
  state = &CChrSelectATask::EnterCharacterChoice;
}

void CChrSelectATask::EnterCharacterChoice(FrameArgs* args) {
  // On a return from the familiar choice this puts the cursor back on the character taken before.
  params.cursor = args->status->character;
  for (uint8_t& latch : params.latches) latch = 0;
  params.stateFrames = 0;
  for (const SelectPiece& row : CHARACTER_ROWS) SpawnSelectPiece(args, row, PIECE_KIND_SCREEN, panel.Get());
  state = &CChrSelectATask::CharacterIntro;
}

// The count goes up before the test, so the first pieces appear on the 33rd call. It is then set
// to 0 because StepSelectDecision measures its key delay from the start of the choice.
void CChrSelectATask::CharacterIntro(FrameArgs* args) {
  ++params.stateFrames;
  if (params.stateFrames <= SELECT_INTRO_FRAMES) return;
  DeleteSelectPieces(args, true);
  ShowCharacter(args);
  params.stateFrames = 0;
  state = &CChrSelectATask::ChooseCharacter;
}

// Deletes before checking the cursor, so an index outside the tables leaves these layers empty
// until the show that follows the wrap. Name and plate go on the enemy-shot layer, apart from the
// portrait, text and cursor, so that EnterFamiliarChoice can remove them alone.
void CChrSelectATask::ShowCharacter(FrameArgs* args) {
  DeleteSelectPieces(args, false);
  const int32_t c = params.cursor;
  if (!ValidChoice(c)) return;
  const float textX = c == 0 ? FIRST_TEXT_X : OTHER_TEXT_X;
  // Character 2 gives -60 + 40 * 2 = 20, the height of the third row.
  const float cursorY = CURSOR_FIRST_Y + CURSOR_ROW_STEP * static_cast<float>(c);
  SpawnSelectPiece(args, {PORTRAITS[c], PORTRAIT_X, PORTRAIT_Y}, PIECE_KIND_PLAYER_SHOT);
  SpawnSelectPiece(args, {CHARACTER_TEXTS[c], textX, TEXT_Y}, PIECE_KIND_PLAYER_SHOT);
  SpawnSelectPiece(args, {CURSOR_PIECE, CURSOR_X, cursorY}, PIECE_KIND_PLAYER_SHOT, panel.Get());
  SpawnSelectPiece(args, {CHARACTER_NAMES[c], NAME_X, NAME_Y}, PIECE_KIND_ENEMY_SHOT);
  SpawnSelectPiece(args, NAME_PLATE, PIECE_KIND_ENEMY_SHOT);
}

void CChrSelectATask::ChooseCharacter(FrameArgs* args) {
  GameStatus& status = *args->status;
  const KeyBits keys = args->keyInput->keyWord;
  ++params.stateFrames;
  // Runs before the decision, so a cursor key and decide in the same frame take the entry just
  // moved to. The cursor is wrapped into the open choices by the time it is stored.
  StepSelectCursor(keys, KEY_UP, KEY_DOWN, ChoiceCount(status, FOURTH_CHARACTER_BIT), params.cursor,
                   params.latches, *args->sound, [&] { ShowCharacter(args); });
  const SelectDecision decision = StepSelectDecision(keys, params.stateFrames, params.latches);
  if (decision.decide) {
    args->sound->RequestEffect(SELECT_DECIDE_EFFECT);
    status.character = params.cursor;
    state = &CChrSelectATask::EnterFamiliarChoice;
  }
  if (decision.cancel) status.scene = static_cast<int16_t>(params.cancelScene);
}

void CChrSelectATask::EnterFamiliarChoice(FrameArgs* args) {
  const int32_t character = args->status->character;
  // The familiar with the character's number is offered first. If character 3 was taken while the
  // fourth familiar is locked, cursor 3 is shown here and StepSelectCursor wraps it to 0 on the
  // next Move.
  params.cursor = character;
  for (uint8_t& latch : params.latches) latch = 0;
  params.stateFrames = 0;
  // The cast gives null when the link is empty or holds another type of task; the panel's changes
  // are then skipped and the choice still goes on.
  if (auto* panelCharacter = dynamic_cast<CCharTask*>(panel.Get())) {
    panelCharacter->SetTypeByLabel(args, LABEL_TO_FAMILIAR);
    // For character 1 the ids are 7, 14, 9 and 21: the rows of characters 0 and 2, the portrait
    // and the cursor. Row 8, the chosen one, is not signalled.
    if (ValidChoice(character))
      for (uint16_t id : HIDDEN_AT_FAMILIAR[character]) panelCharacter->SignalAllById(args, LABEL_HIDE, id);
  }
  // Only the name and plate are deleted; DeleteSelectPieces would also clear the player-shot
  // layer, where the character's text still stands.
  args->controller->DeleteTasks(PRI_ENEMY_SHOT);
  for (const SelectPiece& piece : FAMILIAR_PIECES)
    SpawnSelectPiece(args, piece, PIECE_KIND_PLAYER_SHOT, panel.Get());
  ShowFamiliar(args);
  state = &CChrSelectATask::ChooseFamiliar;
}

// Clears just the enemy-shot layer, because the pieces of FAMILIAR_PIECES are spawned once per
// visit on the player-shot layer and must outlast each cursor step.
void CChrSelectATask::ShowFamiliar(FrameArgs* args) {
  args->controller->DeleteTasks(PRI_ENEMY_SHOT);
  const int32_t f = params.cursor;
  if (!ValidChoice(f)) return;
  SpawnSelectPiece(args, {FAMILIAR_PICTURES[f], FAMILIAR_PICTURE_X, FAMILIAR_PICTURE_Y}, PIECE_KIND_ENEMY_SHOT,
                   panel.Get());
  SpawnSelectPiece(args, {FAMILIAR_NAMES[f], NAME_X, NAME_Y}, PIECE_KIND_ENEMY_SHOT);
  SpawnSelectPiece(args, NAME_PLATE, PIECE_KIND_ENEMY_SHOT);
}

// Works like ChooseCharacter but with left and right, which use the same latches 0 and 1.
void CChrSelectATask::ChooseFamiliar(FrameArgs* args) {
  GameStatus& status = *args->status;
  const KeyBits keys = args->keyInput->keyWord;
  ++params.stateFrames;
  StepSelectCursor(keys, KEY_LEFT, KEY_RIGHT, ChoiceCount(status, FOURTH_FAMILIAR_BIT), params.cursor,
                   params.latches, *args->sound, [&] { ShowFamiliar(args); });
  const SelectDecision decision = StepSelectDecision(keys, params.stateFrames, params.latches);
  if (decision.decide) {
    args->sound->RequestEffect(SELECT_DECIDE_EFFECT);
    status.familiar = params.cursor;
    state = &CChrSelectATask::Confirm;
  }
  // status.character is kept, so the character choice reopens on it. The familiar's own pieces
  // stay until CharacterIntro clears the layers.
  if (decision.cancel) {
    if (auto* panelCharacter = dynamic_cast<CCharTask*>(panel.Get()))
      panelCharacter->SetTypeByLabel(args, LABEL_BACK);
    state = &CChrSelectATask::EnterCharacterChoice;
  }
}

// Takes a Move of its own, so the voice is requested one frame after the decide effect and the
// scene changes one frame after the voice.
void CChrSelectATask::Confirm(FrameArgs* args) {
  ++params.stateFrames;
  const int32_t character = args->status->character;
  if (ValidChoice(character)) args->sound->RequestEffect(VOICES[character]);
  state = &CChrSelectATask::Leave;
}

// A normal game begins at stage 0, while single-stage play keeps the stageIndex already in the
// status. Another mode leaves the scene as it is, and the task still ends.
void CChrSelectATask::Leave(FrameArgs* args) {
  GameStatus& status = *args->status;
  switch (static_cast<PlayMode>(status.playMode)) {
    case PlayMode::Normal:
      status.scene = static_cast<int16_t>(SceneId::Stage);
      status.stageIndex = 0;
      break;
    case PlayMode::SingleStage:
      status.scene = static_cast<int16_t>(SceneId::Stage);
      break;
  }
  dead = 1;
}
