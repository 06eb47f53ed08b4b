#pragma once
// The lives and continues a new game, a restart and a continue give, by difficulty.
#include "scenes/GameStatus.h"

// 0 or 1: 5 lives, 2: 3; any other difficulty leaves them.
inline void SetLivesByDifficulty(GameStatus& status) {
  if (status.difficulty == 0 || status.difficulty == 1)
    status.lives = 5;
  else if (status.difficulty == 2)
    status.lives = 3;
}

// Normal play: 0: 2 continues, 1: 99, 2: none; any other difficulty leaves them.
inline void SetNormalContinuesByDifficulty(GameStatus& status) {
  if (status.difficulty == 0)
    status.continues = 2;
  else if (status.difficulty == 1)
    status.continues = 99;
  else if (status.difficulty == 2)
    status.continues = 0;
}
