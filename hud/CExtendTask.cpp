#include "hud/CExtendTask.h"

#include <limits>

#include "core/FrameArgs.h"
#include "hud/CZankiTask.h"
#include "scenes/GameStatus.h"
#include "sound/CSoundManager.h"

namespace {

constexpr int64_t SCORE_MAX = std::numeric_limits<int64_t>::max();

// The threshold after this one; the last threshold the score range holds stays.
int64_t Following(int64_t threshold) {
  return threshold > SCORE_MAX - EXTEND_EVERY ? threshold : threshold + EXTEND_EVERY;
}

}  // namespace

CExtendTask::CExtendTask(FrameArgs* args) {
  const int64_t score = args->status->score;
  if (score > FIRST_EXTEND) {
    // As many steps as adding EXTEND_EVERY until the threshold is not below the score would take.
    const int64_t steps = (score - FIRST_EXTEND - 1) / EXTEND_EVERY + 1;
    nextExtend = steps > (SCORE_MAX - FIRST_EXTEND) / EXTEND_EVERY
                     ? FIRST_EXTEND + (SCORE_MAX - FIRST_EXTEND) / EXTEND_EVERY * EXTEND_EVERY
                     : FIRST_EXTEND + steps * EXTEND_EVERY;
  }
}

void CExtendTask::Move(FrameArgs* args) {
  GameStatus& status = *args->status;
  if (status.score < nextExtend) return;
  nextExtend = Following(nextExtend);
  if (args->sound) args->sound->RequestEffect(EXTEND_EFFECT);
  if (status.lives < MAX_LIVES) ++status.lives;
}

void CExtendTask::Pass2(FrameArgs* args) { FollowParent(args); }

int64_t* CExtendTask::GetParams() { return &nextExtend; }
