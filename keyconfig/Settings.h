#pragma once
// The tool's values and the settings file q7env.ini that holds them.
#include <cstdint>

// Pad button numbers of shot_front, shot_rear, bomb, slowmove, pause.
extern int32_t padAssignments[5];
// Key codes (DIK) of the same five actions.
extern int32_t keyAssignments[5];
// fogunuse, blurunuse, mtexunuse, texditheruse, lightunuse, vsyncwaitunuse.
extern int32_t graphicsSwitches[6];

inline constexpr int32_t kPadDefaults[5] = {0, 1, 2, 3, 4};
inline constexpr int32_t kKeyDefaults[5] = {44, 45, 46, 42, 30};  // Z, X, C, left Shift, A

// Reads the sixteen values (defaults for missing keys); always true.
bool ReadSettingsFile();
// Writes the sixteen values as decimal text; false as soon as one write fails.
bool WriteSettingsFile();

// The five values of one device are pairwise different.
bool PadAssignmentsUnique();
bool KeyAssignmentsUnique();
