// Opcodes that reach beyond the character: game status, sound, the movie, overlays, whole layers.
#include <iterator>

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CMovieTexture.h"
#include "hud/CBossBombBonus.h"
#include "platform/msgbox/MessageBox.h"
#include "scenes/GameStatus.h"
#include "screens/CEventMessageTask.h"
#include "sound/CSoundManager.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/CEnemyBulletTask.h"
#include "stage/chars/MovieSlot.h"
#include "stage/chars/ScriptArith.h"
#include "stage/data/CCharacterData.h"

namespace {

// The movie number in a script is an index into this table, so the order is part of the script
// data: 0 opens cs_sora and 14 opens op. Moving an entry would make existing scripts open another
// movie.
const char* const MOVIE_FILES[] = {
    "mov\\cs_sora.mpg",  "mov\\cs_yunna.mpg", "mov\\cs_arisa.mpg",  "mov\\cs_theta.mpg", "mov\\cs_wow.mpg",
    "mov\\cs_val.mpg",   "mov\\cs_dri.mpg",   "mov\\cs_f3.mpg",     "mov\\st1_prev.mpg", "mov\\st2_prev.mpg",
    "mov\\st3_prev.mpg", "mov\\st4_prev.mpg", "mov\\st5_prev.mpg",  "mov\\st6_prev.mpg", "mov\\op.mpg",
};
constexpr int32_t MOVIE_COUNT = static_cast<int32_t>(std::size(MOVIE_FILES));

// Screen position of the boss's time bonus.
constexpr float BOSS_BONUS_X = 528.0f;
constexpr float BOSS_BONUS_Y = 136.0f;

// Needs the task list in ascending priority order, since the walk stops at the first higher task.
// It sets flags and leaves the list unchanged, so the iteration stays valid.
void MarkLayerDead(FrameArgs* args, int32_t priority) {
  for (CTaskControlBase* task : args->controller->tasks) {
    if (task->priority < priority) continue;
    if (task->priority > priority) break;
    task->dead = 1;
  }
}

}  // namespace

void CCharTask::OpSound(FrameArgs* args, const ScriptInstruction& insn) {
  args->sound->RequestEffect(insn.I(0));
  AdvancePc();
}

void CCharTask::OpDie(FrameArgs*, const ScriptInstruction&) {
  dead = 1;
  AdvancePc();
}

// This is a counter, not a switch: two increments need two decrements before it returns to its old
// value.
void CCharTask::OpIncInvincible(FrameArgs* args, const ScriptInstruction&) {
  args->status->invincibleCount = WrapAdd(args->status->invincibleCount, 1);
  AdvancePc();
}

void CCharTask::OpDecInvincible(FrameArgs* args, const ScriptInstruction&) {
  args->status->invincibleCount = WrapSub(args->status->invincibleCount, 1);
  AdvancePc();
}

void CCharTask::OpSetFamiliarEnergy(FrameArgs* args, const ScriptInstruction& insn) {
  args->status->familiarEnergy = insn.I(0) < 0 ? 0 : insn.I(0);
  AdvancePc();
}

void CCharTask::OpAddFamiliarEnergy(FrameArgs* args, const ScriptInstruction& insn) {
  // The clamp follows the addition, so 100 plus -300 gives -200 and is stored as 0.
  const int32_t energy = WrapAdd(args->status->familiarEnergy, insn.I(0));
  args->status->familiarEnergy = energy < 0 ? 0 : energy;
  AdvancePc();
}

void CCharTask::OpSetSlowBullets(FrameArgs* args, const ScriptInstruction& insn) {
  args->status->slowBulletCount = insn.I(0);
  AdvancePc();
}

// A script lowers the count with a negative operand. Unlike familiar energy, the result is not
// clamped at zero.
void CCharTask::OpAddSlowBullets(FrameArgs* args, const ScriptInstruction& insn) {
  args->status->slowBulletCount = WrapAdd(args->status->slowBulletCount, insn.I(0));
  AdvancePc();
}

void CCharTask::OpSetBlur(FrameArgs* args, const ScriptInstruction& insn) {
  args->status->blurCount = insn.I(0);
  AdvancePc();
}

void CCharTask::OpAddBlur(FrameArgs* args, const ScriptInstruction& insn) {
  args->status->blurCount = WrapAdd(args->status->blurCount, insn.I(0));
  AdvancePc();
}

// Holds nest, so each one needs its own OpReleaseTimeline.
void CCharTask::OpHoldTimeline(FrameArgs* args, const ScriptInstruction&) {
  AdvancePc();
  args->status->timelineHold = WrapAdd(args->status->timelineHold, 1);
}

void CCharTask::OpReleaseTimeline(FrameArgs* args, const ScriptInstruction&) {
  AdvancePc();
  args->status->timelineHold = WrapSub(args->status->timelineHold, 1);
}

void CCharTask::OpAddScore(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  GameStatus& status = *args->status;
  // The operand is sign-extended to 64 bits before the unsigned addition, so -50 still takes 50
  // off the score, and an overflow wraps instead of being undefined.
  status.score = static_cast<int64_t>(static_cast<uint64_t>(status.score) +
                                      static_cast<uint64_t>(static_cast<int64_t>(insn.I(0))));
}

// A plain flag, unlike the timeline hold: one OpUnfreeze ends it however often it was set.
void CCharTask::OpFreeze(FrameArgs* args, const ScriptInstruction&) {
  args->status->freeze = 1;
  AdvancePc();
}

void CCharTask::OpUnfreeze(FrameArgs* args, const ScriptInstruction&) {
  args->status->freeze = 0;
  AdvancePc();
}

void CCharTask::OpSetMusicFadeStep(FrameArgs* args, const ScriptInstruction& insn) {
  args->sound->musicFadeStep = insn.I(0);
  AdvancePc();
}

void CCharTask::OpCapHpPercent(FrameArgs* args, const ScriptInstruction& insn) {
  const int32_t maxHp = Definition(args).maxHp;
  // A zero maximum would make the division below meaningless, so hp is then left alone.
  if (maxHp != 0) {
    const float m = static_cast<float>(maxHp);
    // The percentage is truncated before the comparison. With maxHp 2000 and a cap of 50, hp 1500
    // is 75 percent and drops to 1000, while hp 1019 counts as 50 and stays. The opcode never
    // raises hp this way for a cap of zero or more.
    const int32_t percent = TruncToInt32(static_cast<float>(state.hp) / m * 100.0f);
    if (percent > insn.I(0)) state.hp = TruncToInt32(static_cast<float>(insn.I(0)) * 0.01f * m);
  }
  AdvancePc();
}

void CCharTask::OpLoadMovie(FrameArgs* args, const ScriptInstruction& insn) {
  // The script moves on before the early return, or a missing movie texture would leave it on this
  // instruction.
  AdvancePc();
  CMovieTexture* movie = GetMovieTexture(args);
  if (!movie) return;
  // Stopping comes before the range check, so an index such as -1 or 15 ends the current movie and
  // opens none.
  movie->Stop();
  if (insn.I(0) >= 0 && insn.I(0) < MOVIE_COUNT) movie->Open(MOVIE_FILES[insn.I(0)]);
}

void CCharTask::OpStartMovie(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  if (CMovieTexture* movie = GetMovieTexture(args)) movie->Play(insn.I(0) != 0);
}

void CCharTask::OpStopMovie(FrameArgs* args, const ScriptInstruction&) {
  AdvancePc();
  if (CMovieTexture* movie = GetMovieTexture(args)) movie->Stop();
}

// If the character running the script is in one of these layers, it is marked dead as well.
void CCharTask::OpKillEnemiesAndBullets(FrameArgs* args, const ScriptInstruction&) {
  AdvancePc();
  MarkLayerDead(args, PRI_ENEMY);
  MarkLayerDead(args, PRI_ENEMY_SHOT);
}

// Differs from OpClearBullets by also marking each shot as having left the screen. The gem
// generator passes over such shots, so they leave no gems.
void CCharTask::OpBulletsToNothing(FrameArgs* args, const ScriptInstruction&) {
  AdvancePc();
  for (CTaskControlBase* task : args->controller->tasks) {
    if (task->priority < PRI_ENEMY_SHOT) continue;
    if (task->priority > PRI_ENEMY_SHOT) break;
    task->dead = 1;
    auto* bullet = dynamic_cast<CEnemyBulletTask*>(task);
    if (!bullet) {
      plat::MessageBox(args->app->hwnd, "CEnemyBulletTaskへのdynamic_castに失敗しました\n強制終了します", "内部エラー",
                       plat::MB_OK);
      // The remaining shots are left untouched, because the application has been asked to quit.
      args->app->quitRequested = 1;
      return;
    }
    bullet->SetLeftScreen(true);
  }
}

void CCharTask::OpClearBullets(FrameArgs* args, const ScriptInstruction&) {
  AdvancePc();
  MarkLayerDead(args, PRI_ENEMY_SHOT);
}

void CCharTask::OpEventMessage(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  EventMessageParams params;
  params.x = insn.F(1);
  params.y = insn.F(2);
  params.entryDuration = insn.I(3);
  // The cast keeps the bit pattern, so a colour with its top bit set survives the signed operand.
  params.textColor = static_cast<uint32_t>(insn.I(4));
  params.messageId = insn.I(0);
  args->controller->AddTask(PRI_HUD, new CEventMessage(params, args));
}

void CCharTask::OpBossBonus(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  BossBombBonusParams params;
  params.x = BOSS_BONUS_X;
  params.y = BOSS_BONUS_Y;
  // The script gives the maximum first and the total second, the reverse of the order here.
  params.total = insn.I(1);
  params.maxBonus = insn.I(0);
  params.nameIndex = insn.I(2);
  params.timeoutType = insn.I(3);
  args->controller->AddTask(PRI_HUD, new CBossBombBonus(params, this));
}
