#pragma once
// A sound decoded whole into one buffer and played from memory. Copies share the buffer.
#include <memory>

#include "platform/audio/Audio.h"
#include "sslib2/CSoundBuffer.h"

namespace sslib2 {

class CStaticSoundBuffer : public CSoundBuffer {
 public:
  CStaticSoundBuffer() = default;
  CStaticSoundBuffer(const CStaticSoundBuffer&) = default;
  CStaticSoundBuffer& operator=(const CStaticSoundBuffer&) = default;
  ~CStaticSoundBuffer() override;

  // Every operation does nothing and gives false while the buffer is empty.
  bool Play() override;
  bool Stop() override;
  bool IsPlaying() override;
  bool SetVolume(int32_t volume) override;
  bool GetVolume(int32_t* volume) override;

  std::shared_ptr<plat::SoundBuffer> buffer;
  uint8_t loop = 0;
};

}  // namespace sslib2
