/*
 * Mixes the playing buffers into interleaved stereo 16-bit output. Start and Halt edit the playing
 * list under the mixer's mutex, and Mix holds the same mutex while it resamples each listed buffer
 * into a shared float accumulator, drops the ones that stopped and clamps the sums. Outside Mix, a
 * buffer is in the list exactly while its playing flag is set. The list holds raw pointers, so a
 * buffer has to be halted before it is destroyed.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/thread/Thread.h"

namespace plat {

// Volume is in hundredths of a decibel, so the gain is 10^(volume / 2000): -2000 (-20 dB) gives
// 0.1. The minimum is mapped to exact silence, which the power alone would not reach.
float VolumeToGain(int32_t volume) {
  if (volume <= DSBVOLUME_MIN) {
    return 0.0f;
  }
  if (volume == 0) {
    return 1.0f;
  }
  return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

// A buffer that already plays only takes the new looping flag; listing it twice would mix it twice
// per pass. The cursor is left where it is.
void MixerCore::Start(BufferState& buffer, bool looping) {
  std::lock_guard guard(mutex);
  buffer.looping = looping;
  if (!buffer.playing) {
    buffer.playing = true;
    playing.push_back(&buffer);
  }
}

void MixerCore::Halt(BufferState& buffer) {
  std::lock_guard guard(mutex);
  RemoveLocked(buffer);
}

// The caller holds the mutex. The cursor stays put, so a later Start resumes from there.
void MixerCore::RemoveLocked(BufferState& buffer) {
  if (buffer.playing) {
    buffer.playing = false;
    playing.erase(std::remove(playing.begin(), playing.end(), &buffer), playing.end());
  }
}

namespace {

// One sample of a channel as a signed 16-bit value.
inline float SampleAt(const BufferState& buffer, uint32_t frame, uint32_t channel) {
  const uint8_t* p = buffer.data.data() + static_cast<size_t>(frame) * buffer.format.blockAlign;
  if (buffer.format.bitsPerSample == 8) {
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    return static_cast<float>((static_cast<int>(p[channel]) - 128) * 256);
  }
  const uint8_t* s = p + channel * 2;
  return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(s[0] | (s[1] << 8))));
}

// Sets the event of every notification offset in (from, to] (byte positions).
void Notify(const BufferState& buffer, uint64_t from, uint64_t to) {
  for (const SoundPositionNotify& n : buffer.notifications) {
    // The lower bound is exclusive, so an offset reached exactly by one step is not signalled
    // again by the next.
    if (n.offset > from && n.offset <= to && n.event) {
      n.event->Set();
    }
  }
}

}  // namespace

void MixerCore::MixOneLocked(BufferState& buffer, uint32_t frames) {
  // Source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 Hz gives 0x80000000,
  // half a frame. Widening before the shift keeps the rate from overflowing.
  const uint64_t step = (static_cast<uint64_t>(buffer.format.samplesPerSec) << 32) / rate;
  const uint64_t end = static_cast<uint64_t>(buffer.frames) << 32;
  const uint32_t blockAlign = buffer.format.blockAlign;
  const bool stereo = buffer.format.channels == 2;
  const float gain = buffer.gain;
  float* out = accumulator.data();
  for (uint32_t i = 0; i < frames; ++i) {
    if (buffer.position >= end) {
      // Played again from its end without a rewind.
      if (!buffer.looping) {
        buffer.playing = false;
        return;
      }
      buffer.position %= end;
    }
    const uint32_t index = static_cast<uint32_t>(buffer.position >> 32);
    const uint32_t fraction = static_cast<uint32_t>(buffer.position);
    float left = SampleAt(buffer, index, 0);
    float right = stereo ? SampleAt(buffer, index, 1) : left;
    if (fraction != 0) {
      uint32_t next = index + 1;
      // The last frame blends into frame 0 when looping and into itself otherwise, so nothing is
      // read past the data.
      if (next >= buffer.frames) {
        next = buffer.looping ? 0 : index;
      }
      const float t = static_cast<float>(fraction) * (1.0f / 4294967296.0f);
      const float nextLeft = SampleAt(buffer, next, 0);
      const float nextRight = stereo ? SampleAt(buffer, next, 1) : nextLeft;
      left += (nextLeft - left) * t;
      right += (nextRight - right) * t;
    }
    out[2 * i] += left * gain;
    out[2 * i + 1] += right * gain;

    const uint64_t old = buffer.position;
    buffer.position += step;
    // When upsampling, several outputs can fall within one source frame; notifications are looked
    // up only when the whole frame changes.
    if (!buffer.notifications.empty() && (buffer.position >> 32) != (old >> 32)) {
      Notify(buffer, (old >> 32) * blockAlign, (buffer.position >> 32) * blockAlign);
    }
    if (buffer.position >= end) {
      if (!buffer.looping) {
        buffer.position = end;
        buffer.playing = false;
        return;
      }
      // Subtracting keeps the overshoot and its fraction, so the loop has no jump in timing. The
      // range up to the end was signalled above; the part after the wrap is signalled next.
      buffer.position -= end;
      if (!buffer.notifications.empty() && (buffer.position >> 32) != 0) {
        Notify(buffer, 0, (buffer.position >> 32) * blockAlign);
      }
    }
  }
}

void MixerCore::Mix(int16_t* out, uint32_t frames) {
  std::lock_guard guard(mutex);
  accumulator.assign(static_cast<size_t>(frames) * 2, 0.0f);
  for (BufferState* buffer : playing) {
    MixOneLocked(*buffer, frames);
  }
  // Buffers that reached their end have stopped themselves.
  playing.erase(std::remove_if(playing.begin(), playing.end(), [](BufferState* b) { return !b->playing; }),
                playing.end());
  for (size_t i = 0; i < accumulator.size(); ++i) {
    // Clamping comes before the narrowing cast: a sum of 40000 becomes 32767 instead of wrapping
    // to a negative sample.
    const float v = std::clamp(accumulator[i], -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(std::lrint(v));
  }
}

}  // namespace plat
