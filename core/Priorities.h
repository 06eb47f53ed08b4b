/*
 * Fixes the order in which tasks run: the controller sorts its list by these values, so keys are
 * read before the player acts and the HUD follows the enemies. The wide gaps leave room for values
 * in between, and tasks of equal priority run in the order they were added.
 */
#pragma once
// Task priority layers: a lower value moves, resolves and draws earlier.
#include <cstdint>

constexpr int32_t PRI_SYSTEM = 0;
constexpr int32_t PRI_KEYREAD = 0x1000000;
constexpr int32_t PRI_EXTEND = 0x1800000;
constexpr int32_t PRI_OVERLAY = 0x2000000;
constexpr int32_t PRI_HOLD_LIMIT = 0x3000000;
constexpr int32_t PRI_STAGE = 0x3800000;
constexpr int32_t PRI_BACKGROUND = 0x5000000;
constexpr int32_t PRI_SCREEN = 0x10000000;
constexpr int32_t PRI_PLAYER = 0x15000000;
constexpr int32_t PRI_ENEMY = 0x20000000;
constexpr int32_t PRI_PLAYER_SHOT = 0x25000000;
constexpr int32_t PRI_ENEMY_SHOT = 0x30000000;
constexpr int32_t PRI_CANCELLER = 0x35000000;
constexpr int32_t PRI_ITEM = 0x40000000;
constexpr int32_t PRI_SCORE_POPUP = 0x45000000;
constexpr int32_t PRI_EFFECT = 0x47000000;
constexpr int32_t PRI_CHARACTER_LIMIT = 0x50000000;
constexpr int32_t PRI_HUD = 0x70000000;
constexpr int32_t PRI_HITCHECK = 0x75000000;
constexpr int32_t PRI_STAGECLEAR = 0x76000000;
constexpr int32_t PRI_TEXT = 0x77000000;
// The largest int32_t, so no task can sort behind this layer.
constexpr int32_t PRI_MAX = 0x7fffffff;
