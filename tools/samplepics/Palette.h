/*
 * Lookup tables and colours that the sheet writers index directly. Callers do not check their
 * index, so a name table and its colour table must keep the same order and length. As inline
 * constexpr, they can be included by several source files without clashing.
 */
#pragma once
// Names and colours shared by the sample pictures: characters 0..3, familiars 0..3, stages 1..6.
#include <cstdint>

inline constexpr const char* CHARACTER_NAMES[4] = {"SORA", "YUNNA", "ARISA", "THETA"};
inline constexpr uint32_t CHARACTER_COLOURS[4] = {0xFF3060E0u, 0xFFE04080u, 0xFF40B060u, 0xFFB080E0u};
inline constexpr const char* FAMILIAR_NAMES[4] = {"WISP", "VAL", "DRY", "EXTRA"};
inline constexpr uint32_t FAMILIAR_COLOURS[4] = {0xFF60E0FFu, 0xFFFF8040u, 0xFF80E060u, 0xFFC0C0C0u};
// Indexed from zero: entry 0 belongs to stage 1, hence the s + 1 in printed numbers.
inline constexpr const char* STAGE_NAMES[6] = {"SKY", "CITY", "MOON", "FOREST", "RUINS", "ALTAR"};
inline constexpr uint32_t STAGE_COLOURS[6] = {0xFF3070D0u, 0xFF806040u, 0xFF505080u,
                                               0xFF308040u, 0xFF907050u, 0xFF803060u};

// Colours of the sheets' texts and panels.
inline constexpr uint32_t WHITE = 0xFFFFFFFFu;
inline constexpr uint32_t YELLOW = 0xFFFFE040u;
inline constexpr uint32_t DIM = 0xFF8090B0u;
inline constexpr uint32_t LIT = 0xFFFFE060u;
inline constexpr uint32_t PANEL = 0xC0102040u;
inline constexpr uint32_t EDGE = 0xFF80C0FFu;
inline constexpr uint32_t CLEAR = 0x00000000u;
