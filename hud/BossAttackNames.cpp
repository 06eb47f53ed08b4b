/*
 * Boss attack names, picked by index when the bonus box draws its text.
 */
#include "hud/BossAttackNames.h"

const char BOSS_ATTACK_NAME_TABLE[BOSS_ATTACK_NAME_COUNT][BOSS_ATTACK_NAME_SIZE] = {
    "風の宴",
    "ローズザプロミネンス",
    "聖槍解放",
    "タイダルウェイブ",
    "明るい闇",
    "グランドクロス",
    "エンジェルレイ",
    "？？？",
};
