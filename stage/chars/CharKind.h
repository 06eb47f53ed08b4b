#pragma once
// Character kinds: the definition's kind picks the class, the spawn's kind the priority layer.
#include <cstdint>

enum class CharKind : int32_t {
  Enemy = 0,
  Player = 1,
  EnemyShot = 2,
  PlayerShot = 3,
  Neutral = 4,
  Laser = 5,
  ShotCanceller = 6,
  Gem = 7,
  Item = 8,
  ShadeBeam = 9,
  ManaPiece = 10,
  Effect = 11,
};

// Priority layer of a spawn's kind; PRI_SCREEN for kinds outside 0..11.
int32_t CharKindPriority(int32_t kind);
