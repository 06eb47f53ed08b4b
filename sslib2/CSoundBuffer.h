#pragma once
// A playable sound. Volume in hundredths of a decibel: 0 full, -10000 silent.
#include <cstdint>

namespace sslib2 {

class CSoundBuffer {
 public:
  virtual ~CSoundBuffer() = default;
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  virtual bool IsPlaying() = 0;
  virtual bool SetVolume(int32_t volume) = 0;
  virtual bool GetVolume(int32_t* volume) = 0;
};

}  // namespace sslib2
