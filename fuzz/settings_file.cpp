// Reads arbitrary bytes as the settings file "q7env.ini" with every key the game and the settings
// tool read, then writes the tool's values and a game option and reads them back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/Ckeyinput.h"
#include "core/RunGame.h"
#include "fuzz/support/FuzzSupport.h"
#include "graphics/CGraphic.h"
#include "keyconfig/Settings.h"
#include "platform/fs/Fs.h"
#include "platform/profile/Profile.h"
#include "scenes/GameStatus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory("q7fuzz-settings-");
  fuzz::WriteInput("q7env.ini", data, size);
  std::string path;
  plat::GetCurrentDirectory(path);
  path += "\\q7env.ini";

  GameStatus status;
  ReadGameOptions(status, path);
  Ckeyinput keys;
  keys.LoadConfig(path);
  CGraphic graphic;  // reads its switches
  (void)plat::GetPrivateProfileInt("env", "mtexunuse", 0, path);

  ReadSettingsFile();
  int32_t pads[5], keyCodes[5], switches[6];
  std::memcpy(pads, padAssignments, sizeof pads);
  std::memcpy(keyCodes, keyAssignments, sizeof keyCodes);
  std::memcpy(switches, graphicsSwitches, sizeof switches);
  if (!WriteSettingsFile()) __builtin_trap();
  ReadSettingsFile();
  if (std::memcmp(pads, padAssignments, sizeof pads) != 0 || std::memcmp(keyCodes, keyAssignments, sizeof keyCodes) != 0 ||
      std::memcmp(switches, graphicsSwitches, sizeof switches) != 0)
    __builtin_trap();

  // The option screen's write of one value.
  const int32_t level = status.bglight == 4 ? 0 : status.bglight + 1;
  if (!plat::WritePrivateProfileString("env", "bglight", std::to_string(level), path)) __builtin_trap();
  GameStatus again;
  ReadGameOptions(again, path);
  if (again.bglight != level || again.difficulty != status.difficulty || again.playse != status.playse) __builtin_trap();
  return 0;
}
