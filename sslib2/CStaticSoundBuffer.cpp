/*
 * Plays a sound held whole in a device buffer, passing each call on to that buffer.
 */
#include "sslib2/CStaticSoundBuffer.h"

namespace sslib2 {

// Copies share the buffer, so destroying one copy stops the sound for the others as well.
CStaticSoundBuffer::~CStaticSoundBuffer() {
  if (buffer) {
    buffer->Stop();
  }
}

bool CStaticSoundBuffer::Play() {
  if (!buffer) {
    return false;
  }
  // Stopping and rewinding first makes each Play start at the beginning, even while the sound is
  // running.
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  return buffer->Play(0, 0, loop ? plat::DSBPLAY_LOOPING : 0);
}

bool CStaticSoundBuffer::Stop() { return buffer ? buffer->Stop() : false; }

bool CStaticSoundBuffer::IsPlaying() {
  uint32_t status = 0;
  if (!buffer || !buffer->GetStatus(&status)) {
    return false;
  }
  return (status & plat::DSBSTATUS_PLAYING) != 0;
}

bool CStaticSoundBuffer::SetVolume(int32_t volume) { return buffer ? buffer->SetVolume(volume) : false; }

bool CStaticSoundBuffer::GetVolume(int32_t* volume) { return buffer ? buffer->GetVolume(volume) : false; }

}  // namespace sslib2
