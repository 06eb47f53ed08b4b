#pragma once
// Sound for the tally and ending tests: headless audio and the decoder from construction on, and
// a "sound.dat" in the current directory whose only playable entry is the given one.
#include <cstdint>

namespace endingtest {

class MusicArchive {
 public:
  // Made before the sound manager.
  MusicArchive();
  ~MusicArchive();
  MusicArchive(const MusicArchive&) = delete;
  MusicArchive& operator=(const MusicArchive&) = delete;

  // Entries 0 to entry, all empty but entry, which is a second of looping silence.
  static void Write(int32_t entry);
};

}  // namespace endingtest
