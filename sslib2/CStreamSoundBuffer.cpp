/*
 * Streams a sound through a looping ring buffer. Play rewinds the reader, fills the ring ahead and
 * starts the device; the refill thread then waits in RefillLoop and handles each played chunk
 * through TakeNotification and OnChunkPlayed, which calls FillChunk. Callers and thread share the
 * read state, the write offset and the count of pending chunks, guarded by the stream lock.
 */
#include "sslib2/CStreamSoundBuffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace sslib2 {

uint32_t StreamChunkSize(const PCMWAVEFORMAT& format) {
  if (format.blockAlign == 0) {
    return 0;
  }
  // For 44100 Hz with 4-byte frames this gives 33075, which is 3 bytes over a whole frame and is
  // raised to 33076.
  uint32_t chunk = static_cast<uint32_t>(static_cast<uint64_t>(format.samplesPerSec) * format.blockAlign * 3 / 16);
  if (chunk % format.blockAlign != 0) {
    chunk += format.blockAlign - chunk % format.blockAlign;
  }
  return chunk;
}

CStreamSoundBuffer::~CStreamSoundBuffer() { EndSound(); }

void CStreamSoundBuffer::EndSound() {
  {
    std::lock_guard guard(lock);
    if (buffer) {
      buffer->Stop();
      buffer.reset();
    }
  }
  // Joined without the lock, since the thread may be waiting for it in TakeNotification and the
  // join would then never return.
  if (thread) {
    stopEvent->Set();
    thread->Join();
    thread.reset();
  }
  std::lock_guard guard(lock);
  // Released only after the join, because RefillLoop keeps plain pointers to both events.
  notifyEvent.reset();
  stopEvent.reset();
  reader.reset();
}

bool CStreamSoundBuffer::Play() {
  std::lock_guard guard(lock);
  if (!buffer) {
    return false;
  }
  buffer->Stop();
  // A notification raised before this restart is stale: dropped before the thread can count it.
  notifyEvent->Reset();
  buffer->SetCurrentPosition(0);
  reader->Seek(0);
  const uint32_t blockAlign = format.blockAlign;
  writeOffset = 0;
  readPosition = 0;
  // The reader counts in frames; the stream keeps its positions in bytes.
  loopStart = reader->GetLoopStart() * blockAlign;
  loopEnd = reader->GetLoopEnd() * blockAlign;
  length = reader->GetLength() * blockAlign;
  loopCount = reader->GetLoopCount();
  pending = 0;
  dataEnded = false;
  // Fills chunks 0 to 14. The first notification then fills chunk 15 and the next one wraps to
  // chunk 0, which has been played by then.
  for (int32_t i = 0; i < STREAM_FILLED_AHEAD; ++i) {
    FillChunk();
  }
  return buffer->Play(0, 0, plat::DSBPLAY_LOOPING);
}

bool CStreamSoundBuffer::Stop() {
  std::lock_guard guard(lock);
  return buffer ? buffer->Stop() : false;
}

bool CStreamSoundBuffer::IsPlaying() {
  std::lock_guard guard(lock);
  uint32_t status = 0;
  if (!buffer || !buffer->GetStatus(&status)) {
    return false;
  }
  return (status & plat::DSBSTATUS_PLAYING) != 0;
}

bool CStreamSoundBuffer::SetVolume(int32_t volume) {
  std::lock_guard guard(lock);
  return buffer ? buffer->SetVolume(volume) : false;
}

bool CStreamSoundBuffer::GetVolume(int32_t* volume) {
  std::lock_guard guard(lock);
  return buffer ? buffer->GetVolume(volume) : false;
}

bool CStreamSoundBuffer::FillChunk() {
  void* memory = nullptr;
  uint32_t locked = 0;
  if (!buffer->Lock(writeOffset, chunkSize, &memory, &locked, nullptr, nullptr, 0)) {
    return false;
  }
  auto* chunk = static_cast<uint8_t*>(memory);
  const uint32_t blockAlign = format.blockAlign;
  uint32_t written = 0;
  while (written < chunkSize && !dataEnded) {
    // Reads are cut at loopEnd while a loop is active, so the position meets it exactly. With
    // start 100, end 400, length 500 and count 1, the stream plays 0 to 400, then 100 to 500. A
    // negative count is not lowered and loops endlessly.
    if (loopCount != 0 && (readPosition == loopEnd || reader->IsEOF())) {
      if (loopStart >= loopEnd) {
        // The loop start lies beyond the sound: an endless loop has nothing more to play, a counted
        // one plays on as if it had no loop.
        if (loopCount < 0) {
          dataEnded = true;
          break;
        }
        loopCount = 0;
      } else {
        if (!reader->Seek(loopStart / blockAlign)) {
          dataEnded = true;
          break;
        }
        readPosition = loopStart;
        if (loopCount > 0) {
          --loopCount;
        }
      }
    }
    const uint32_t limit = loopCount != 0 ? loopEnd : length;
    const uint32_t n = readPosition < limit ? std::min(limit - readPosition, chunkSize - written) : 0;
    if (n == 0) {
      break;
    }
    if (loopCount == 0 && reader->IsEOF()) {
      break;
    }
    uint32_t got = 0;
    if (!reader->Read(chunk + written, n, &got) || got == 0) {
      dataEnded = true;
      break;
    }
    readPosition += got;
    written += got;
  }
  if (written > 0) {
    // A chunk of pure silence is not counted, so the count reaches 0 when the last chunk with
    // sound has played.
    ++pending;
  }
  if (written < chunkSize) {
    // Silence is 0x80 in unsigned 8-bit samples and 0 in signed 16-bit ones. It also overwrites
    // old sound that the ring would otherwise repeat.
    std::memset(chunk + written, format.bitsPerSample == 8 ? 0x80 : 0x00, chunkSize - written);
  }
  writeOffset = (writeOffset + chunkSize) % ringSize;
  buffer->Unlock(memory, locked, nullptr, 0);
  return true;
}

bool CStreamSoundBuffer::OnChunkPlayed() {
  // TakeNotification already holds the lock when it calls this, so the lock must allow re-entry by
  // the same thread.
  std::lock_guard guard(lock);
  if (!buffer) {
    return false;
  }
  if (pending > 0) {
    --pending;
  }
  const bool soundDone = loopCount == 0 && (readPosition >= length || reader->IsEOF());
  if (pending == 0 && (soundDone || dataEnded)) {
    buffer->Stop();
  }
  if (pending < STREAM_FILLED_AHEAD) {
    FillChunk();
  }
  return true;
}

bool CStreamSoundBuffer::TakeNotification() {
  std::lock_guard guard(lock);
  if (!notifyEvent->IsSet()) {
    // Woken by a notification that a Play has discarded since.
    return true;
  }
  notifyEvent->Reset();
  return OnChunkPlayed();
}

void CStreamSoundBuffer::RefillLoop() {
  plat::Event* const events[2] = {notifyEvent.get(), stopEvent.get()};
  for (;;) {
    const int woken = plat::WaitForMultipleObjects(events, plat::INFINITE);
    // Index 0 is the notify event; any other result, the stop event included, ends the thread.
    if (woken != 0) {
      return;
    }
    if (!TakeNotification()) {
      return;
    }
  }
}

uint32_t CStreamSoundBuffer::ThreadProc(CStreamSoundBuffer* stream) {
  stream->RefillLoop();
  return 0;
}

}  // namespace sslib2
