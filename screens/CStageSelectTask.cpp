/*
 * Lets the player pick a stage for single-stage play and passes the choice on in
 * status->stageIndex. Move runs one state per call: Start places the fixed pieces, EnterChoice the
 * six icons, Intro waits, Choose handles the keys, and Decided, Delay and Leave carry a decision
 * to the next scene. The states share params.cursor, and ShowStage replaces the pieces that depend
 * on it.
 */
#include "screens/CStageSelectTask.h"

#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "scenes/GameStatus.h"
#include "screens/CChrSelectATaskShared.h"
#include "sound/CSoundManager.h"

namespace {

constexpr SelectPiece FIXED_PIECES[] = {{0, 320, 240}, {1, 112, 20},  {2, 320, 46},   {23, 320, 486},
                                        {8, 392, 471}, {9, 484, 471}, {10, 588, 471}, {11, 320, 382}};

constexpr int32_t STAGES = 6;
constexpr uint16_t FIRST_ICON = 17;
constexpr float ICON_FIRST_X = 112;
constexpr float ICON_STEP = 84;
constexpr float ICON_Y = 420;
constexpr uint16_t CURSOR_FRAME = 3;
// A table is needed because the piece ids are not consecutive: stage 0 uses 6, stages 1 to 5 use
// 12 to 16.
constexpr uint16_t STAGE_PICTURES[STAGES] = {6, 12, 13, 14, 15, 16};
constexpr float STAGE_PICTURE_X = 320;
constexpr float STAGE_PICTURE_Y = 240;
constexpr SelectPiece CAPTION_PLATE = {5, 308, 252};

// Stage 0 stands at 112 and stage 5 at 112 + 84 * 5 = 532.
float IconX(int32_t stage) { return ICON_FIRST_X + ICON_STEP * static_cast<float>(stage); }

}  // namespace

CStageSelectTask::CStageSelectTask(const StageSelectParams& record) : params(record) {}

void CStageSelectTask::Move(FrameArgs* args) {
  ++params.frame;
  (this->*state)(args);
}

void CStageSelectTask::Pass2(FrameArgs* args) { FollowParent(args); }

StageSelectParams* CStageSelectTask::GetParams() { return &params; }

void CStageSelectTask::Start(FrameArgs* args) {
  CreateSelectBackground(args);
  for (const SelectPiece& piece : FIXED_PIECES) SpawnSelectPiece(args, piece, PIECE_KIND_SCREEN);
  CSoundManager* sound = args->sound;
  if (sound->musicStream.IsPlaying() && args->status->playbgm) sound->musicStream.Stop();
  state = &CStageSelectTask::EnterChoice;
}

void CStageSelectTask::EnterChoice(FrameArgs* args) {
  // The choice opens on the stage the game status holds, which need not be 0.
  params.cursor = args->status->stageIndex;
  for (uint8_t& latch : params.latches) latch = 0;
  params.stateFrames = 0;
  for (int32_t stage = 0; stage < STAGES; ++stage)
    SpawnSelectPiece(args, {static_cast<uint16_t>(FIRST_ICON + stage), IconX(stage), ICON_Y}, PIECE_KIND_SCREEN);
  state = &CStageSelectTask::Intro;
}

void CStageSelectTask::Intro(FrameArgs* args) {
  ++params.stateFrames;
  if (params.stateFrames <= SELECT_INTRO_FRAMES) return;
  DeleteSelectPieces(args, true);
  ShowStage(args);
  // Restarted so that StepSelectDecision gets a count from the start of choosing, without the
  // frames of the intro.
  params.stateFrames = 0;
  state = &CStageSelectTask::Choose;
}

void CStageSelectTask::ShowStage(FrameArgs* args) {
  DeleteSelectPieces(args, false);
  const int32_t stage = params.cursor;
  // Keeps STAGE_PICTURES from being read outside 0 to 5, since EnterChoice takes the cursor from
  // the status unchecked. In that case no new piece is added.
  if (stage < 0 || stage >= STAGES) return;
  SpawnSelectPiece(args, {CURSOR_FRAME, IconX(stage), ICON_Y}, PIECE_KIND_PLAYER_SHOT);
  SpawnSelectPiece(args, {STAGE_PICTURES[stage], STAGE_PICTURE_X, STAGE_PICTURE_Y}, PIECE_KIND_ENEMY_SHOT);
  SpawnSelectPiece(args, CAPTION_PLATE, PIECE_KIND_ENEMY_SHOT);
}

void CStageSelectTask::Choose(FrameArgs* args) {
  GameStatus& status = *args->status;
  const KeyBits keys = args->keyInput->keyWord;
  ++params.stateFrames;
  // ShowStage reads the stage from params.cursor, so the callback shows the right one only after
  // the cursor has its new value.
  StepSelectCursor(keys, KEY_LEFT, KEY_RIGHT, STAGES, params.cursor, params.latches, *args->sound,
                   [&] { ShowStage(args); });
  const SelectDecision decision = StepSelectDecision(keys, params.stateFrames, params.latches);
  if (decision.decide) {
    args->sound->RequestEffect(SELECT_DECIDE_EFFECT);
    status.stageIndex = params.cursor;
    state = &CStageSelectTask::Decided;
  }
  // Cancel writes only the scene; dead is not set here.
  if (decision.cancel) status.scene = static_cast<int16_t>(SceneId::Title);
}

void CStageSelectTask::Decided(FrameArgs*) { state = &CStageSelectTask::Delay; }

// Passes one frame. A decision in frame N reaches Leave, and so the scene change, in frame N + 3.
void CStageSelectTask::Delay(FrameArgs*) {
  ++params.stateFrames;
  state = &CStageSelectTask::Leave;
}

void CStageSelectTask::Leave(FrameArgs* args) {
  args->status->scene = static_cast<int16_t>(SceneId::SingleStageCharacterSelect);
  args->status->stageIndex = params.cursor;
  dead = 1;
}
