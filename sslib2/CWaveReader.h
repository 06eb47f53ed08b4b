#pragma once
// The reader of PCM sample frames that every sound of the game is played through.
#include <cstdint>

#include "platform/audio/Audio.h"

namespace sslib2 {

using PCMWAVEFORMAT = plat::PcmWaveFormat;

// Positions and lengths are in frames (one sample of every channel, the output block align in bytes).
// Loop count: 0 plays once, negative loops endlessly, n > 0 jumps back n times.
class CWaveReader {
 public:
  virtual ~CWaveReader() = default;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool Read(void* destination, uint32_t bytes, uint32_t* delivered) = 0;
  virtual bool Seek(uint32_t frame) = 0;
  virtual uint32_t Tell() = 0;
  virtual bool IsEOF() const = 0;
  virtual PCMWAVEFORMAT GetFormat() const = 0;
  virtual uint32_t GetLength() const = 0;
  virtual uint32_t GetLoopStart() const = 0;
  virtual uint32_t GetLoopEnd() const = 0;
  virtual int32_t GetLoopCount() const = 0;
  virtual bool IsLong() const = 0;
};

// Frames above which a sound counts as long (three seconds at 44100 Hz).
constexpr uint32_t LONG_SOUND_FRAMES = 132300;

// The answers the file readers share: no loop, long above LONG_SOUND_FRAMES.
class CWaveFileReaderBase : public CWaveReader {
 public:
  uint32_t GetLoopStart() const override { return 0; }
  uint32_t GetLoopEnd() const override { return GetLength(); }
  int32_t GetLoopCount() const override { return 0; }
  bool IsLong() const override { return GetLength() > LONG_SOUND_FRAMES; }
};

// A usable PCM format: tag 1, 1 or 2 channels, 8 or 16 bits, block align = channels x bits / 8,
// rate 100 to 200000.
bool IsUsablePcmFormat(const PCMWAVEFORMAT& format);

}  // namespace sslib2
