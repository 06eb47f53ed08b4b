/*
 * Plays the end of a cleared stage as a chain of phases, each naming its successor in phase. Start
 * and StartMusic change the music, six Shrink and Flip pairs flash the banner, Settle brings it to
 * rest, and the bonus steps add their lines and raise status->score before TotalScore prints it.
 * FinishTally then picks the way on and leaves the task in Idle. The phases share frames, which
 * Move counts up and no phase resets, so the limits are measured from the task's start value and
 * not from the start of a phase.
 */
#include "screens/CStageClearTask.h"

#include <cinttypes>
#include <cstdio>

#include "core/CKeyReadTask.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "screens/CNameEntryTask.h"
#include "screens/PlayScoreEntry.h"
#include "screens/ScreenText.h"
#include "sound/CSoundManager.h"
#include "stage/chars/Angles.h"

namespace {

constexpr int32_t STAGE_CLEAR_MUSIC_ENTRY = 30;
constexpr int32_t BANNER_SLOT_0 = 25;  // "s_clear0.png"
constexpr int32_t BANNER_SLOT_1 = 26;  // "s_clear1.png"
constexpr float BANNER_SCALE = 1.75f;
constexpr float BANNER_SHRINK = 0.05f;
constexpr float BANNER_REST_SCALE = 1.25f;

// Frame after which each shrink flips the banner, and the picture the flip shows.
constexpr int32_t SHRINK_UNTIL[6] = {9, 18, 27, 36, 44, 52};
// Uses the same index n as SHRINK_UNTIL. StartMusic shows slot 0 first, so the flips begin with
// slot 1 and end on slot 0, which Settle then keeps.
constexpr int32_t FLIP_SLOT[6] = {BANNER_SLOT_1, BANNER_SLOT_0, BANNER_SLOT_1,
                                  BANNER_SLOT_0, BANNER_SLOT_1, BANNER_SLOT_0};

// These limits are compared with >, so a step acts one frame after its limit: 81, 111, 141, 171,
// 201 and 261 when frames starts at 0.
constexpr int32_t SETTLE_UNTIL = 80;
constexpr int32_t STAGE_BONUS_AFTER = 110;
constexpr int32_t LEFT_BONUS_AFTER = 140;
constexpr int32_t BOMB_BONUS_AFTER = 170;
constexpr int32_t TOTAL_SCORE_AFTER = 200;
constexpr int32_t WAY_ON_AFTER = 260;

// The system sheet's glyphs, the digit 0 at rect 50.
constexpr ScreenTextStyle TITLE_STYLE{4, 50, 32, 1.2f, 0xFF0000};
constexpr ScreenTextStyle LABEL_STYLE{4, 50, 22, 0.8f, 0xAAAAFF};
constexpr ScreenTextStyle VALUE_STYLE{4, 50, 22, 0.8f, 0xFFFFFF};
constexpr float LABEL_X = 112.0f;
constexpr float VALUE_X = 392.0f;

// Computed in wrapping 32-bit arithmetic.
int32_t Bonus(int32_t count, int32_t unit) {
  // A count of zero still earns one unit: stageIndex 0 gives 100000, and 2 lives give 150000. The
  // unsigned casts avoid signed overflow, which would be undefined.
  return static_cast<int32_t>((static_cast<uint32_t>(count) + 1U) * static_cast<uint32_t>(unit));
}

}  // namespace

// A start value above 0 brings the limits forward by that many frames. The phases still run in
// order, since each one is entered only from the one before.
CStageClearTask::CStageClearTask(const StageClearParams& params)
    : frames(params.word[2]), bannerRect(Random() % 4 + 1), bannerSlot(BANNER_SLOT_0), bannerScale(BANNER_SCALE) {}

CStageClearTask::~CStageClearTask() = default;

void CStageClearTask::Move(FrameArgs* args) {
  ++frames;
  (this->*phase)(args);
}

void CStageClearTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CStageClearTask::Draw(FrameArgs* args) { (this->*drawer)(args); }

void CStageClearTask::Start(FrameArgs* args) {
  args->controller->EndTasks(PRI_STAGE);
  args->controller->EndTasks(PRI_HUD);
  CSoundManager* sound = args->sound;
  if (sound->musicStream.IsPlaying() && args->status->playbgm) sound->musicStream.Stop();
  // The stream is opened even with playbgm off; StartMusic decides whether it plays.
  sound->OpenStream("sound.dat", STAGE_CLEAR_MUSIC_ENTRY);
  phase = &CStageClearTask::StartMusic;
}

void CStageClearTask::StartMusic(FrameArgs* args) {
  CSoundManager* sound = args->sound;
  // If sound is not ready the music is passed over, but the banner starts all the same, so the
  // tally does not wait for it.
  if (sound->soundReady) {
    if (sound->musicStream.IsPlaying() && args->status->playbgm) sound->musicStream.Stop();
    if (args->status->playbgm) sound->musicStream.Play();
  }
  ResetBanner(BANNER_SLOT_0);
  phase = &CStageClearTask::Shrink<0>;
}

template <int n>
void CStageClearTask::Shrink(FrameArgs*) {
  // With a start value of 0, Shrink<0> runs in frames 3 to 10: eight steps of 0.05 take the scale
  // from 1.75 to about 1.35, and Flip<0> restores it in frame 11.
  bannerScale -= BANNER_SHRINK;
  if (frames > SHRINK_UNTIL[n]) phase = &CStageClearTask::Flip<n>;
}

template <int n>
void CStageClearTask::Flip(FrameArgs*) {
  ResetBanner(FLIP_SLOT[n]);
  // The constexpr test keeps Flip<5> from instantiating Shrink<6>, which would lead on to ever
  // higher n and past the six-entry tables.
  if constexpr (n < 5)
    phase = &CStageClearTask::Shrink<n + 1>;
  else
    phase = &CStageClearTask::Settle;
}

void CStageClearTask::Settle(FrameArgs* args) {
  bannerScale -= BANNER_SHRINK;
  // About ten steps lead from 1.75 to the rest scale; the clamp then holds the banner there until
  // this phase ends.
  if (bannerScale < BANNER_REST_SCALE) bannerScale = BANNER_REST_SCALE;
  if (frames > SETTLE_UNTIL) {
    // The first text shows in the frame the banner has settled.
    phase = &CStageClearTask::ShowStageClear;
    // ShowStageClear sets phase to StageBonus, so the call has to follow the assignment above. The
    // other way round, the title would be added again in the next frame.
    ShowStageClear(args);
  }
}

void CStageClearTask::ShowStageClear(FrameArgs* args) {
  AddScreenText(args, "STAGE CLEAR", 160.0f, 106.0f, TITLE_STYLE);
  phase = &CStageClearTask::StageBonus;
}

void CStageClearTask::StageBonus(FrameArgs* args) {
  BonusStep(args, STAGE_BONUS_AFTER, "STAGE BONUS", 180.0f, Bonus(args->status->stageIndex, 100000),
            &CStageClearTask::LeftBonus);
}

void CStageClearTask::LeftBonus(FrameArgs* args) {
  BonusStep(args, LEFT_BONUS_AFTER, "LEFT BONUS", 220.0f, Bonus(args->status->lives, 50000),
            &CStageClearTask::BombBonus);
}

void CStageClearTask::BombBonus(FrameArgs* args) {
  BonusStep(args, BOMB_BONUS_AFTER, "BOMB BONUS", 260.0f, Bonus(args->status->bombs, 30000),
            &CStageClearTask::TotalScore);
}

void CStageClearTask::TotalScore(FrameArgs* args) {
  // TotalScore is reached only through the three bonus steps, so the score it prints includes
  // them.
  if (frames <= TOTAL_SCORE_AFTER) return;
  char text[32];
  std::snprintf(text, sizeof(text), "%" PRId64, args->status->score);
  AddLine(args, "TOTAL SCORE", 310.0f, text);
  phase = &CStageClearTask::FinishTally;
}

void CStageClearTask::FinishTally(FrameArgs* args) {
  // No extra life comes after the total.
  args->controller->EndTasks(PRI_EXTEND);
  // Until the limit this phase repeats, so the EndTasks above acts in each of those frames and not
  // just once.
  if (frames <= WAY_ON_AFTER) return;
  GameStatus& status = *args->status;
  // Set before the branches so that what follows happens once. frames stays above 260, and a
  // second run would raise stageIndex again.
  phase = &CStageClearTask::Idle;
  if (status.playMode != static_cast<uint8_t>(PlayMode::SingleStage)) {
    // The sequencer loads the next stage in the next frame.
    ++status.stageIndex;
    status.scene = static_cast<int16_t>(SceneId::Stage);
    return;
  }
  // The record of this play is handed over before its rank is asked for. A position of 0 or more
  // leads to the name entry with the game held, a negative one straight to the title.
  args->scoreData->SetCurrentRecord(PlayScoreEntry(status));
  if (args->scoreData->GetRankPosition(status.playMode, status.stageIndex) >= 0) {
    status.systemHold = 1;
    const uint32_t keyReadRecord = 0;
    args->controller->AddTask(PRI_KEYREAD, new CKeyReadTask(keyReadRecord));
    args->controller->AddTask(PRI_OVERLAY, new CNameEntryTask(NameEntryParams{}));
  } else {
    status.scene = static_cast<int16_t>(SceneId::Title);
  }
}

void CStageClearTask::Idle(FrameArgs*) {}

void CStageClearTask::ResetBanner(int32_t slot) {
  bannerSlot = slot;
  bannerRect = Random() % 4 + 1;
  bannerScale = BANNER_SCALE;
}

void CStageClearTask::BonusStep(FrameArgs* args, int32_t after, const char* label, float y, int32_t value,
                                Operation next) {
  if (frames <= after) return;
  char text[16];
  // An int32_t prints as at most 11 characters, so 16 bytes hold it with its terminator.
  std::snprintf(text, sizeof(text), "%i", value);
  AddLine(args, label, y, text);
  // The score rises in the same call that shows the line, and the change of phase keeps the value
  // from being added twice.
  args->status->score += value;
  phase = next;
}

void CStageClearTask::AddLine(FrameArgs* args, const char* label, float y, const char* value) {
  AddScreenText(args, label, LABEL_X, y, LABEL_STYLE);
  AddScreenText(args, value, VALUE_X, y, VALUE_STYLE);
}

void CStageClearTask::DrawBanner(FrameArgs* args) {
  // Without a draw cache the banner is left out; the phases go on, as they do not depend on
  // drawing.
  if (!args->drawCache) return;
  SpriteItem banner = HudSprite(static_cast<uint16_t>(bannerSlot), static_cast<uint16_t>(bannerRect), 320.0f, 240.0f);
  banner.blendMode = 6;
  banner.scaleX = bannerScale;
  banner.scaleY = bannerScale;
  args->drawCache->AddSprite(banner, DRAW_SPRITE);
}
