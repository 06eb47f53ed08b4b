#pragma once
// The screens' press rule: a held key acts once.
#include <cstdint>

#include "core/Ckeyinput.h"

// True when the bit is set in the key word and the latch is clear, which sets the latch; a frame
// in which the bit is clear clears the latch.
inline bool KeyPressed(KeyBits keyWord, KeyBits bit, uint8_t& latch) {
  if ((keyWord & bit) == 0) {
    latch = 0;
    return false;
  }
  if (latch != 0) return false;
  latch = 1;
  return true;
}
