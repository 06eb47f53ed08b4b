/*
 * Keeps the pad, keyboard and graphics values in three global arrays and moves them to and from
 * the joypad, keyboard and env sections of the ini file. Reading and writing walk the same key
 * tables by index, so an array slot and its key name must keep the same position. The uniqueness
 * checks look only at the arrays in memory; neither reading nor writing calls them.
 */
#include "keyconfig/Settings.h"

#include <cstdio>
#include <string>

#include "platform/fs/Fs.h"
#include "platform/profile/Profile.h"

int32_t padAssignments[5] = {0, 1, 2, 3, 4};
int32_t keyAssignments[5] = {44, 45, 46, 42, 30};
int32_t graphicsSwitches[6] = {0, 0, 0, 0, 0, 0};

namespace {

const char* const kActionKeys[5] = {"shot_front", "shot_rear", "bomb", "slowmove", "pause"};
const char* const kSwitchKeys[6] = {"fogunuse",     "blurunuse",  "mtexunuse",
                                    "texditheruse", "lightunuse", "vsyncwaitunuse"};

// q7env.ini in the current directory; empty (nothing read, nothing written) when the directory is unknown.
std::string SettingsPath() {
  std::string dir;
  if (!plat::GetCurrentDirectory(dir)) return std::string();
  return dir + "\\q7env.ini";
}

bool WriteValue(const char* section, const char* key, int32_t value, const std::string& path) {
  // Sixteen bytes hold every int32_t: the longest text, -2147483648, takes 11 characters and a
  // terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return plat::WritePrivateProfileString(section, key, text, path);
}

// Compares each pair once; {0, 1, 2, 1, 4} fails at i = 1, j = 3.
bool AllDifferent(const int32_t (&values)[5]) {
  for (int i = 0; i < 5; ++i) {
    for (int j = i + 1; j < 5; ++j) {
      if (values[i] == values[j]) return false;
    }
  }
  return true;
}

}  // namespace

// Overwrites whatever the arrays held, so values not yet written are lost.
bool ReadSettingsFile() {
  const std::string path = SettingsPath();
  for (int i = 0; i < 5; ++i) {
    padAssignments[i] =
        static_cast<int32_t>(plat::GetPrivateProfileInt("joypad", kActionKeys[i], kPadDefaults[i], path));
  }
  for (int i = 0; i < 5; ++i) {
    keyAssignments[i] =
        static_cast<int32_t>(plat::GetPrivateProfileInt("keyboard", kActionKeys[i], kKeyDefaults[i], path));
  }
  for (int i = 0; i < 6; ++i) {
    graphicsSwitches[i] = static_cast<int32_t>(plat::GetPrivateProfileInt("env", kSwitchKeys[i], 0, path));
  }
  return true;
}

// Earlier writes are not undone on failure, so the file can end up with new pad values beside old
// keyboard values.
bool WriteSettingsFile() {
  const std::string path = SettingsPath();
  for (int i = 0; i < 5; ++i) {
    if (!WriteValue("joypad", kActionKeys[i], padAssignments[i], path)) return false;
  }
  for (int i = 0; i < 5; ++i) {
    if (!WriteValue("keyboard", kActionKeys[i], keyAssignments[i], path)) return false;
  }
  for (int i = 0; i < 6; ++i) {
    if (!WriteValue("env", kSwitchKeys[i], graphicsSwitches[i], path)) return false;
  }
  return true;
}

bool PadAssignmentsUnique() { return AllDifferent(padAssignments); }
bool KeyAssignmentsUnique() { return AllDifferent(keyAssignments); }
