#pragma once
// Sound output shaped after DirectSound: a device, secondary buffers with play cursors, volume in
// hundredths of a decibel and position notifications. Every playing buffer is mixed by our own mixer
// into one 16-bit stereo output stream (SDL audio); tests call Mix directly instead.
#include <cstdint>
#include <memory>

namespace plat {

class Event;

#pragma pack(push, 1)
// PCMWAVEFORMAT: the format of a PCM buffer.
struct PcmWaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
};
// WAVEFORMATEX: a PCM format followed by the byte count of the extra bytes that follow it.
struct WaveFormatEx {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(PcmWaveFormat) == 16);
static_assert(sizeof(WaveFormatEx) == 18);

constexpr uint16_t WAVE_FORMAT_PCM = 1;

constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x0008;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x0020;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x0080;
constexpr uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x0100;
constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x8000;

constexpr uint32_t DSBPLAY_LOOPING = 1;
constexpr uint32_t DSBSTATUS_PLAYING = 1;
constexpr uint32_t DSBSTATUS_LOOPING = 4;
constexpr uint32_t DSSCL_PRIORITY = 2;

constexpr int32_t DSBVOLUME_MIN = -10000;
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr uint32_t DSBSIZE_MIN = 4;
constexpr uint32_t DSBSIZE_MAX = 0x0FFFFFFF;

// DSBUFFERDESC in its 20-byte form.
struct SoundBufferDesc {
  uint32_t size = 20;
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;
  uint32_t reserved = 0;
  const PcmWaveFormat* format = nullptr;
};

// DSBPOSITIONNOTIFY: the event is set each time the play cursor passes the byte offset.
struct SoundPositionNotify {
  uint32_t offset;
  Event* event;
};

struct MixerCore;
struct BufferState;

// IDirectSoundNotify of one buffer.
class SoundNotify {
 public:
  explicit SoundNotify(std::shared_ptr<BufferState> buffer);
  // Only while the buffer is stopped; offsets must lie inside the buffer.
  bool SetNotificationPositions(uint32_t count, const SoundPositionNotify* positions);

 private:
  std::shared_ptr<BufferState> buffer_;
};

// IDirectSoundBuffer (secondary). Releasing the last reference stops it.
class SoundBuffer {
 public:
  explicit SoundBuffer(std::shared_ptr<BufferState> state);
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Only the first region is ever given: a lock never wraps (p2 = nullptr, n2 = 0). The memory is a
  // copy of the buffer's bytes that Unlock writes back.
  bool Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2, uint32_t flags);
  bool Unlock(void* p1, uint32_t n1, void* p2, uint32_t n2);
  bool Play(uint32_t reserved, uint32_t priority, uint32_t flags);
  bool Stop();
  bool SetCurrentPosition(uint32_t byteOffset);
  bool GetStatus(uint32_t* status);
  // Hundredths of a decibel, DSBVOLUME_MIN to DSBVOLUME_MAX; anything else fails.
  bool SetVolume(int32_t volume);
  bool GetVolume(int32_t* volume);
  // The notify interface; none unless the buffer was made with DSBCAPS_CTRLPOSITIONNOTIFY.
  std::shared_ptr<SoundNotify> QueryNotify();

 private:
  std::shared_ptr<BufferState> state_;
};

// IDirectSound.
class SoundDevice {
 public:
  // CoCreateInstance: an uninitialised device.
  static std::shared_ptr<SoundDevice> Create();
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Opens the default output (deviceId must be null); false when there is no audio output.
  bool Initialize(const void* deviceId);
  bool SetCooperativeLevel(const void* window, uint32_t level);
  // Checks the format and size as DirectSound does: PCM tag, 1 or 2 channels, 8 or 16 bits,
  // block align = channels x bits / 8, rate 100 to 200000, size DSBSIZE_MIN to DSBSIZE_MAX.
  bool CreateSoundBuffer(const SoundBufferDesc& desc, std::shared_ptr<SoundBuffer>& out);

  // Mixes every playing buffer into frames of interleaved 16-bit stereo at MixRate, advancing the play
  // cursors and setting notifications. Called by the output stream, or by tests.
  void Mix(int16_t* out, uint32_t frames);
  uint32_t MixRate() const;

 private:
  SoundDevice();
  struct Output;
  std::shared_ptr<MixerCore> mixer_;
  std::unique_ptr<Output> output_;
};

// With a non-zero rate, Initialize opens no output: the mixer runs at that rate and only Mix drives it.
// 0 (the default) opens the real output.
void SetHeadlessAudio(uint32_t mixRate);

// Gain of a volume in hundredths of a decibel: 0 for DSBVOLUME_MIN and below, exactly 1 for 0.
float VolumeToGain(int32_t volume);

}  // namespace plat
