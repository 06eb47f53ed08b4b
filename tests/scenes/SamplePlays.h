#pragma once
// The plays of the sample data set that the replay tests pin and the stage benchmark times: the
// title's three attract demos, and a bot that, with lives to spare, firing all the time and
// drifting up and down, clears the six stages in order, ends the ending and spells a name.
// Header only.
#include <cstdint>

#include "platform/input/Dik.h"
#include "scenes/GameStatus.h"

namespace sampleplay {

// A row of the title's demo table.
struct Demo {
  int32_t stage, character, familiar;
};
constexpr Demo DEMOS[3] = {{0, 0, 0}, {1, 2, 2}, {2, 0, 2}};
// Longer than a demo file: a demo ends by going back to the title.
constexpr int DEMO_FRAME_LIMIT = 7300;

// Sets up the demo as the title does.
inline void StartDemo(GameStatus& status, const Demo& demo) {
  status.scene = static_cast<int16_t>(SceneId::Demo);
  status.difficulty = 2;
  status.stageIndex = demo.stage;
  status.character = demo.character;
  status.familiar = demo.familiar;
}

inline bool DemoRunning(const GameStatus& status) { return status.scene == static_cast<int16_t>(SceneId::Demo); }

constexpr int BOT_FRAME_LIMIT = 80000;


// The bot: sets up a new game from stage 1 with the first character and familiar.
inline void StartBot(GameStatus& status) {
  status.scene = static_cast<int16_t>(SceneId::Stage);
  status.playMode = static_cast<uint8_t>(PlayMode::Normal);
  status.stageIndex = 0;
  status.character = 0;
  status.familiar = 0;
}

// The keys (a DirectInput keyboard state) and the lives of the play's frame.
inline void BotKeys(int frame, GameStatus& status, uint8_t* keys) {
  keys[plat::DIK_Z] = (frame / 3) % 2 ? 0x80 : 0;  // taps of the front shot
  keys[plat::DIK_UP] = (frame / 200) % 4 == 1 ? 0x80 : 0;
  keys[plat::DIK_DOWN] = (frame / 200) % 4 == 3 ? 0x80 : 0;
  // Cancel ends the ending; the decide taps spell and end the name.
  keys[plat::DIK_X] = status.scene == static_cast<int16_t>(SceneId::Ending) && (frame / 5) % 2 ? 0x80 : 0;
  if (status.scene == static_cast<int16_t>(SceneId::Stage) && status.lives < 2) status.lives = 5;
}

// The play has ended: the name entry went back to the title.
inline bool BotDone(const GameStatus& status) { return status.scene == static_cast<int16_t>(SceneId::Title); }

}  // namespace sampleplay
