/*
 * Plays PCM buffers through one shared mixer, fed to an SDL output stream or pulled by direct Mix
 * calls. A device must be initialised before it can create buffers; each buffer's state holds a
 * reference to the mixer, and so may outlive the device. The output callback runs on SDL's own
 * thread, so access to playback state here goes through the mixer's mutex or its own methods.
 * Sound data is written by locking a region, filling the copy and unlocking it.
 */
#include "platform/audio/Audio.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>

#include "platform/audio/Mixer.h"

namespace plat {

namespace {

// Read only by Initialize, so a change does not affect devices already initialised.
std::atomic<uint32_t> headlessRate{0};

constexpr uint32_t OUTPUT_RATE = 44100;
constexpr uint16_t OUTPUT_FRAMES = 1024;

bool IsValidFormat(const PcmWaveFormat& f) {
  if (f.formatTag != WAVE_FORMAT_PCM || (f.channels != 1 && f.channels != 2)) {
    return false;
  }
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) {
    return false;
  }
  // Stereo 16-bit needs a block of 2 * 16 / 8 = 4. avgBytesPerSec is not checked.
  return f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= 100 && f.samplesPerSec <= 200000;
}

}  // namespace

void SetHeadlessAudio(uint32_t mixRate) { headlessRate = mixRate; }

// --- notify -----------------------------------------------------------------------------------------

SoundNotify::SoundNotify(std::shared_ptr<BufferState> buffer) : buffer_(std::move(buffer)) {}

bool SoundNotify::SetNotificationPositions(uint32_t count, const SoundPositionNotify* positions) {
  if (count > 0 && positions == nullptr) {
    return false;
  }
  std::lock_guard guard(buffer_->mixer->mutex);
  if (buffer_->playing) {
    return false;
  }
  // All entries are checked before any is stored, so a failed call keeps the old list. A count of
  // 0 clears it. The events are kept as plain pointers and not owned.
  for (uint32_t i = 0; i < count; ++i) {
    if (positions[i].offset >= buffer_->data.size() || positions[i].event == nullptr) {
      return false;
    }
  }
  buffer_->notifications.assign(positions, positions + count);
  return true;
}

// --- buffer -----------------------------------------------------------------------------------------

SoundBuffer::SoundBuffer(std::shared_ptr<BufferState> state) : state_(std::move(state)) {}

// A SoundNotify can keep the state alive after its buffer is gone, so playback is stopped here
// rather than left to the state's end.
SoundBuffer::~SoundBuffer() { state_->mixer->Halt(*state_); }

bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2,
                       uint32_t /*flags*/) {
  if (p1 == nullptr || n1 == nullptr || bytes == 0) {
    return false;
  }
  std::lock_guard guard(state_->mixer->mutex);
  const size_t size = state_->data.size();
  // Testing offset first keeps size - offset from wrapping. In a 1000-byte buffer, 200 bytes at
  // offset 900 fail because only 100 remain.
  if (state_->locked || offset >= size || bytes > size - offset) {
    return false;
  }
  // The caller fills a copy without holding the mutex, while the mixer goes on reading the old
  // bytes until Unlock.
  state_->staging.assign(state_->data.begin() + offset, state_->data.begin() + offset + bytes);
  state_->locked = true;
  state_->lockOffset = offset;
  *p1 = state_->staging.data();
  *n1 = bytes;
  if (p2 != nullptr) {
    *p2 = nullptr;
  }
  if (n2 != nullptr) {
    *n2 = 0;
  }
  return true;
}

bool SoundBuffer::Unlock(void* p1, uint32_t n1, void* /*p2*/, uint32_t /*n2*/) {
  std::lock_guard guard(state_->mixer->mutex);
  // Needs the pointer that Lock gave out. A failed call leaves the region locked, so it can be
  // tried again.
  if (!state_->locked || p1 != state_->staging.data() || n1 > state_->staging.size()) {
    return false;
  }
  // Writes back only the first n1 bytes; changes to the copy beyond them are dropped.
  std::memcpy(state_->data.data() + state_->lockOffset, state_->staging.data(), n1);
  state_->locked = false;
  return true;
}

bool SoundBuffer::Play(uint32_t /*reserved*/, uint32_t /*priority*/, uint32_t flags) {
  state_->mixer->Start(*state_, (flags & DSBPLAY_LOOPING) != 0);
  return true;
}

bool SoundBuffer::Stop() {
  state_->mixer->Halt(*state_);
  return true;
}

bool SoundBuffer::SetCurrentPosition(uint32_t byteOffset) {
  std::lock_guard guard(state_->mixer->mutex);
  if (byteOffset >= state_->data.size()) {
    return false;
  }
  // The position holds the frame number in its upper 32 bits, and the lower ones are cleared.
  // Offsets are rounded down to a whole frame: byte 10 with a block of 4 gives frame 2.
  state_->position = static_cast<uint64_t>(byteOffset / state_->format.blockAlign) << 32;
  return true;
}

bool SoundBuffer::GetStatus(uint32_t* status) {
  if (status == nullptr) {
    return false;
  }
  std::lock_guard guard(state_->mixer->mutex);
  *status = state_->playing ? (DSBSTATUS_PLAYING | (state_->looping ? DSBSTATUS_LOOPING : 0)) : 0;
  return true;
}

bool SoundBuffer::SetVolume(int32_t volume) {
  if ((state_->flags & DSBCAPS_CTRLVOLUME) == 0 || volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) {
    return false;
  }
  // Worked out before locking to keep the mutex held briefly; volume and gain then change together
  // under it.
  const float gain = VolumeToGain(volume);
  std::lock_guard guard(state_->mixer->mutex);
  state_->volume = volume;
  state_->gain = gain;
  return true;
}

bool SoundBuffer::GetVolume(int32_t* volume) {
  if (volume == nullptr || (state_->flags & DSBCAPS_CTRLVOLUME) == 0) {
    return false;
  }
  std::lock_guard guard(state_->mixer->mutex);
  *volume = state_->volume;
  return true;
}

// The notify object shares this buffer's state, so positions set through it apply to this buffer.
std::shared_ptr<SoundNotify> SoundBuffer::QueryNotify() {
  if ((state_->flags & DSBCAPS_CTRLPOSITIONNOTIFY) == 0) {
    return nullptr;
  }
  return std::make_shared<SoundNotify>(state_);
}

// --- device -----------------------------------------------------------------------------------------

struct SoundDevice::Output {
  SDL_AudioDeviceID id = 0;
  // Closing the device ends the callbacks before the subsystem is released. The quit pairs with
  // the SDL_InitSubSystem call in Initialize.
  ~Output() {
    if (id != 0) {
      SDL_CloseAudioDevice(id);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
};

namespace {

void SDLCALL OutputCallback(void* userdata, Uint8* stream, int len) {
  auto* mixer = static_cast<MixerCore*>(userdata);
  // A stereo frame of two 16-bit samples takes 4 bytes, so 4096 bytes are 1024 frames.
  mixer->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
}

}  // namespace

SoundDevice::SoundDevice() = default;

// The callback holds a plain pointer to the mixer, so the output must close before mixer_ is
// released.
SoundDevice::~SoundDevice() { output_.reset(); }

// The constructor is private, which rules out make_shared.
std::shared_ptr<SoundDevice> SoundDevice::Create() { return std::shared_ptr<SoundDevice>(new SoundDevice()); }

bool SoundDevice::Initialize(const void* deviceId) {
  // A device that already has a mixer cannot be initialised again; after a failure, mixer_ is
  // still empty and another try is possible.
  if (deviceId != nullptr || mixer_) {
    return false;
  }
  auto mixer = std::make_shared<MixerCore>();
  if (uint32_t rate = headlessRate.load(); rate != 0) {
    mixer->rate = rate;
    mixer_ = std::move(mixer);
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = OUTPUT_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = OUTPUT_FRAMES;
  want.callback = OutputCallback;
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  // With no changes allowed, SDL converts to the hardware's format itself, so the callback can
  // rely on the wanted rate and layout.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mixer->rate = OUTPUT_RATE;
  mixer_ = std::move(mixer);
  output_ = std::make_unique<Output>();
  output_->id = id;
  // SDL opens devices paused. The callback starts only here, once the mixer's rate and the members
  // are set.
  SDL_PauseAudioDevice(id, 0);
  return true;
}

bool SoundDevice::SetCooperativeLevel(const void* /*window*/, uint32_t /*level*/) { return mixer_ != nullptr; }

bool SoundDevice::CreateSoundBuffer(const SoundBufferDesc& desc, std::shared_ptr<SoundBuffer>& out) {
  if (!mixer_ || desc.size != 20 || desc.format == nullptr) {
    return false;
  }
  const PcmWaveFormat& format = *desc.format;
  // The format check comes first because it guarantees a non-zero blockAlign for the modulo.
  if (!IsValidFormat(format) || desc.bufferBytes < DSBSIZE_MIN || desc.bufferBytes > DSBSIZE_MAX ||
      desc.bufferBytes % format.blockAlign != 0) {
    return false;
  }
  auto state = std::make_shared<BufferState>();
  state->mixer = mixer_;
  state->format = format;
  state->flags = desc.flags;
  // Starts as silence, which is 0x80 for unsigned 8-bit samples and 0 for 16-bit ones.
  state->data.assign(desc.bufferBytes, format.bitsPerSample == 8 ? 0x80 : 0x00);
  state->frames = desc.bufferBytes / format.blockAlign;
  out = std::make_shared<SoundBuffer>(std::move(state));
  return true;
}

void SoundDevice::Mix(int16_t* out, uint32_t frames) {
  if (mixer_) {
    mixer_->Mix(out, frames);
  } else {
    // Without a mixer the caller still gets defined output: silence of 4 bytes per frame.
    std::memset(out, 0, static_cast<size_t>(frames) * 4);
  }
}

uint32_t SoundDevice::MixRate() const { return mixer_ ? mixer_->rate : 0; }

}  // namespace plat
