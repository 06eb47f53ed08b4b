/*
 * Sets and adjusts the shared GameStatus: its start values, the energy cap of each familiar and
 * the way out of the demo.
 */
#include "scenes/GameStatus.h"

void ResetGameStatus(GameStatus& s) {
  s.frameCount = 0;
  s.playMode = 0;
  s.stageIndex = 0;
  s.reloadRequest = 0;
  s.lives = 3;
  s.revivalHold = 1;
  s.invincibleCount = 0;
  s.bombs = 4;
  s.familiarEnergy = 0;
  s.playerX = 0;
  s.playerY = 0;
  s.prevPlayerX = 0;
  s.prevPlayerY = 0;
  s.continues = 0;
  s.shotsDisabled = 0;
  s.timelineHold = 0;
  s.blurCount = 0;
  s.slowBulletCount = 0;
  s.gemGauge = 0;
  s.fullGaugeMode = 0;
  s.comboCount = 0;
  s.comboTimer = 0;
  s.systemHold = 0;
  s.difficulty = 0;
  s.bglight = 0;
  s.playbgm = 1;
  s.playse = 1;
  s.drawhalf = 0;
  s.effectcut = 0;
  s.autoslowmove = 1;
  s.fpsAverage = 60.0f;
  s.freeze = 0;
  s.titleEntryCount = 2;
  s.demoIndex = 0;
}

// cap is written only for a known familiar, so a caller may pass the field to be filled, as
// ResetStageState does.
bool FamiliarEnergyCap(int32_t familiar, int32_t& cap) {
  switch (familiar) {
    case 0: cap = 65535; return true;
    case 1: cap = 75000; return true;
    case 2: cap = 55000; return true;
    case 3: cap = 55001; return true;
    default: return false;
  }
}

// Only changes the scene number; the sequencer notices the difference in Run and loads the title.
bool EndDemoPlay(GameStatus& status) {
  if (status.scene != static_cast<int16_t>(SceneId::Demo)) return false;
  status.scene = static_cast<int16_t>(SceneId::Title);
  return true;
}
