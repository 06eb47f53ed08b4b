#pragma once
// The game's one sound device.
#include <boost/shared_ptr.hpp>
#include <memory>

#include "platform/audio/Audio.h"
#include "sslib2/CStaticSoundBuffer.h"
#include "sslib2/CStreamSoundBuffer.h"
#include "sslib2/CWaveReader.h"

namespace sslib2 {

class CDirectSound {
 public:
  CDirectSound() = default;
  virtual ~CDirectSound();
  CDirectSound(const CDirectSound&) = delete;
  CDirectSound& operator=(const CDirectSound&) = delete;

  // The default output with the window as cooperation window; false without an audio output.
  bool Create(const void* window);
  // Decodes the reader's sound from its current position into a new buffer of the target.
  bool CreateStaticBuffer(CStaticSoundBuffer& target, boost::shared_ptr<CWaveReader> reader);
  // Builds the ring, the events and the refill thread on the target; does not start playing.
  bool CreateStreamBuffer(CStreamSoundBuffer& target, boost::shared_ptr<CWaveReader> reader);

  std::shared_ptr<plat::SoundDevice> device;
};

}  // namespace sslib2
