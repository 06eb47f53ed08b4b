// Feeds arbitrary bytes to the settings file reader and writer as "q7env.ini". The target changes
// into a working directory of its own, so give corpus directories as absolute paths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/profile/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory("q7fuzz-profile-");
  fuzz::WriteInput("q7env.ini", data, size);
  for (const char* section : {"env", "joypad"}) {
    volatile uint32_t value = plat::GetPrivateProfileInt(section, "difficulty", 7, "q7env.ini");
    const std::string text = plat::GetPrivateProfileString(section, "name", "none  ", "q7env.ini");
    (void)value;
    (void)text;
  }
  plat::WritePrivateProfileString("env", "playse", "0", "q7env.ini");
  plat::WritePrivateProfileString("keyboard", "bomb", "46", "q7env.ini");
  volatile uint32_t after = plat::GetPrivateProfileInt("env", "playse", 1, "q7env.ini");
  (void)after;
  return 0;
}
