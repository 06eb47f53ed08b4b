#pragma once
// Music played through a ring of 16 chunks of 3/16 s each, refilled by a thread of its own as the play
// cursor leaves each chunk. Honours the reader's loop points and stops by itself at the end of a sound
// that does not loop endlessly.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/thread/Thread.h"
#include "sslib2/CSoundBuffer.h"
#include "sslib2/CWaveReader.h"

namespace sslib2 {

constexpr uint32_t STREAM_CHUNKS = 16;
constexpr int32_t STREAM_FILLED_AHEAD = 15;

// Chunk bytes of a format: 3/16 s, raised to a whole number of frames.
uint32_t StreamChunkSize(const PCMWAVEFORMAT& format);

class CStreamSoundBuffer : public CSoundBuffer {
 public:
  CStreamSoundBuffer() = default;
  ~CStreamSoundBuffer() override;
  CStreamSoundBuffer(const CStreamSoundBuffer&) = delete;
  CStreamSoundBuffer& operator=(const CStreamSoundBuffer&) = delete;

  // Under the stream lock; each does nothing and gives false without a buffer.
  bool Play() override;
  bool Stop() override;
  bool IsPlaying() override;
  bool SetVolume(int32_t volume) override;
  bool GetVolume(int32_t* volume) override;

  // Fills the chunk at the write offset; the lock is held.
  bool FillChunk();
  // One notification of the play cursor: counts the chunk played, stops the buffer after the last
  // chunk of the sound and refills. False when the stream has no buffer (the thread then ends).
  bool OnChunkPlayed();
  // The refill thread's side of a wake-up by the notify event: under the lock, takes the notification
  // (it is manual-reset) and handles it with OnChunkPlayed; a notification that Play discarded after
  // the wake-up is not counted. False when the thread is to end.
  bool TakeNotification();
  // Ends the current sound: stops and releases the buffer, ends the refill thread, drops the reader.
  void EndSound();

  static uint32_t ThreadProc(CStreamSoundBuffer* stream);
  void RefillLoop();

  plat::CriticalSection lock;
  boost::shared_ptr<CWaveReader> reader;
  std::shared_ptr<plat::SoundBuffer> buffer;
  uint32_t ringSize = 0;
  uint32_t chunkSize = 0;
  std::unique_ptr<plat::Event> notifyEvent;
  std::unique_ptr<plat::Event> stopEvent;
  PCMWAVEFORMAT format{};
  std::unique_ptr<plat::Thread> thread;
  uint32_t writeOffset = 0;
  uint32_t readPosition = 0;
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;
  uint32_t length = 0;
  int32_t loopCount = 0;
  int32_t pending = 0;
  // Set when a seek or read failed or gave nothing before the sound's end: the data ends there, and
  // the buffer stops once the chunks filled before have played, whatever the loop count.
  bool dataEnded = false;
};

}  // namespace sslib2
