#pragma once
// Internals of the audio stand-in: the state of a secondary buffer and the mixer that sums them.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/Audio.h"

namespace plat {

struct BufferState {
  std::shared_ptr<MixerCore> mixer;
  PcmWaveFormat format{};
  uint32_t flags = 0;
  std::vector<uint8_t> data;
  uint32_t frames = 0;
  // Play cursor in frames, 32.32 fixed point.
  uint64_t position = 0;
  bool playing = false;
  bool looping = false;
  int32_t volume = 0;
  float gain = 1.0f;
  std::vector<SoundPositionNotify> notifications;
  // Lock hands out a copy that Unlock writes back, so the mixer never sees a half-written chunk.
  std::vector<uint8_t> staging;
  bool locked = false;
  uint32_t lockOffset = 0;
};

struct MixerCore {
  std::mutex mutex;
  uint32_t rate = 44100;
  std::vector<BufferState*> playing;
  std::vector<float> accumulator;

  // Both take the mutex.
  void Start(BufferState& buffer, bool looping);
  void Halt(BufferState& buffer);
  void Mix(int16_t* out, uint32_t frames);

 private:
  void RemoveLocked(BufferState& buffer);
  void MixOneLocked(BufferState& buffer, uint32_t frames);
};

}  // namespace plat
