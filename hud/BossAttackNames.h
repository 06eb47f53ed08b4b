#pragma once
// Names of the bosses' attacks, shown by the boss's time bonus.
#include <cstdint>

constexpr int32_t BOSS_ATTACK_NAME_COUNT = 131;
constexpr int32_t BOSS_ATTACK_NAME_SIZE = 96;  // NUL-terminated Shift-JIS, at most 95 bytes

extern const char BOSS_ATTACK_NAME_TABLE[BOSS_ATTACK_NAME_COUNT][BOSS_ATTACK_NAME_SIZE];
