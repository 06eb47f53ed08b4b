#pragma once
// The program's state between scenes and the state of the current play.
#include <cstdint>

enum class SceneId : int16_t {
  Title = 2,
  CharacterSelect = 4,
  SingleStageCharacterSelect = 5,
  StageSelect = 6,
  Ending = 7,
  Stage = 16,
  Demo = 32,
};

enum class PlayMode : uint8_t {
  Normal = 0,
  SingleStage = 1,
};

struct GameStatus {
  int16_t scene = 0;  // a SceneId; any other value is an empty scene
  int64_t score = 0;
  int32_t frameCount = 0;
  uint8_t playMode = 0;  // a PlayMode
  int32_t stageIndex = 0;
  uint8_t reloadRequest = 0;
  int32_t lives = 0;
  int32_t revivalHold = 0;
  int32_t character = 0;
  int32_t familiar = 0;
  int32_t invincibleCount = 0;
  int32_t bombs = 0;
  int32_t familiarEnergy = 0;
  float playerX = 0;
  float playerY = 0;
  float prevPlayerX = 0;
  float prevPlayerY = 0;
  int32_t continues = 0;
  uint8_t shotsDisabled = 0;
  int32_t timelineHold = 0;
  int32_t blurCount = 0;
  int32_t slowBulletCount = 0;
  int32_t gemGauge = 0;
  uint8_t fullGaugeMode = 0;
  int32_t comboCount = 0;
  int32_t comboTimer = 0;
  uint8_t systemHold = 0;
  int32_t difficulty = 0;
  int32_t bglight = 0;
  int32_t playbgm = 0;
  int32_t playse = 0;
  int32_t drawhalf = 0;
  int32_t effectcut = 0;
  int32_t autoslowmove = 0;
  float fpsAverage = 0;
  uint8_t freeze = 0;
  int32_t titleEntryCount = 0;
  int32_t demoIndex = 0;
  uint32_t unlockFlags = 0;
};

// Sets every field to its reset value; scene, score, character, familiar and unlockFlags stay.
void ResetGameStatus(GameStatus& status);

// The familiar's energy cap (familiars 0 to 3); false for any other familiar.
bool FamiliarEnergyCap(int32_t familiar, int32_t& cap);

// In the attract demo the end of its play (game over, stage clear, end of the game) goes straight
// to the title, with nothing shown or recorded; true when the scene is the demo.
bool EndDemoPlay(GameStatus& status);
