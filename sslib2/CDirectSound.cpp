/*
 * Creates the sound device and the two kinds of buffer on it. A static buffer receives its whole
 * sound at once, while a stream buffer is a small ring that a thread refills when play passes a
 * notification position. Create must succeed first, as both buffer methods return false without a
 * device. The stream's fields are shared with its thread, so they are set under the stream's lock
 * and before the thread starts.
 */
#include "sslib2/CDirectSound.h"

#include <cstring>

namespace sslib2 {

namespace {

// Static buffers can change frequency, which stream buffers cannot; those have position
// notifications instead.
constexpr uint32_t STATIC_BUFFER_FLAGS =
    plat::DSBCAPS_LOCSOFTWARE | plat::DSBCAPS_CTRLFREQUENCY | plat::DSBCAPS_CTRLVOLUME | plat::DSBCAPS_GLOBALFOCUS;
constexpr uint32_t STREAM_BUFFER_FLAGS = plat::DSBCAPS_LOCSOFTWARE | plat::DSBCAPS_CTRLVOLUME |
                                         plat::DSBCAPS_CTRLPOSITIONNOTIFY | plat::DSBCAPS_GLOBALFOCUS;
static_assert(STATIC_BUFFER_FLAGS == 0x80a8 && STREAM_BUFFER_FLAGS == 0x8188);

// Byte size of a whole sound; above DSBSIZE_MAX the buffer is refused.
uint32_t WholeSoundBytes(const CWaveReader& reader, const PCMWAVEFORMAT& format) {
  const uint64_t bytes = static_cast<uint64_t>(reader.GetLength()) * format.blockAlign;
  // One byte above the maximum makes buffer creation fail, where a plain cast could wrap a huge
  // size to a small one.
  return bytes > plat::DSBSIZE_MAX ? plat::DSBSIZE_MAX + 1 : static_cast<uint32_t>(bytes);
}

}  // namespace

CDirectSound::~CDirectSound() = default;

bool CDirectSound::Create(const void* window) {
  std::shared_ptr<plat::SoundDevice> created = plat::SoundDevice::Create();
  if (!created) {
    return false;
  }
  if (!created->Initialize(nullptr)) {
    return false;
  }
  if (!created->SetCooperativeLevel(window, plat::DSSCL_PRIORITY)) {
    return false;
  }
  // The member is set only when every step has succeeded, so a failed call leaves it unchanged.
  device = std::move(created);
  return true;
}

bool CDirectSound::CreateStaticBuffer(CStaticSoundBuffer& target, boost::shared_ptr<CWaveReader> reader) {
  if (!device || !reader) {
    return false;
  }
  const PCMWAVEFORMAT format = reader->GetFormat();
  plat::SoundBufferDesc desc;
  desc.flags = STATIC_BUFFER_FLAGS;
  desc.bufferBytes = WholeSoundBytes(*reader, format);
  desc.format = &format;
  std::shared_ptr<plat::SoundBuffer> created;
  if (!device->CreateSoundBuffer(desc, created)) {
    return false;
  }
  void* memory = nullptr;
  uint32_t bytes = 0;
  // Locking from offset 0 over the full size cannot wrap round, so no second region is asked for.
  if (!created->Lock(0, desc.bufferBytes, &memory, &bytes, nullptr, nullptr, 0)) {
    return false;
  }
  // What the reader leaves unwritten (a compressed sound's length is an estimate) stays silent.
  std::memset(memory, format.bitsPerSample == 8 ? 0x80 : 0x00, bytes);
  const bool read = reader->Read(memory, bytes, nullptr);
  // Unlocked before the read result is tested, so the failure path does not leave the buffer
  // locked.
  created->Unlock(memory, bytes, nullptr, 0);
  if (!read) {
    return false;
  }
  // The target changes only here, so a failed load keeps the sound the slot had.
  target.buffer = std::move(created);
  // A negative loop count marks a sound that repeats; zero or more plays without looping.
  target.loop = reader->GetLoopCount() < 0 ? 1 : 0;
  return true;
}

bool CDirectSound::CreateStreamBuffer(CStreamSoundBuffer& target, boost::shared_ptr<CWaveReader> reader) {
  if (!device || !reader) {
    return false;
  }
  // Ends the old sound before its fields are replaced. It therefore stays ended even if a later
  // step fails.
  target.EndSound();
  const PCMWAVEFORMAT format = reader->GetFormat();
  const uint32_t chunk = StreamChunkSize(format);
  const uint32_t ring = chunk * STREAM_CHUNKS;
  plat::SoundBufferDesc desc;
  desc.flags = STREAM_BUFFER_FLAGS;
  desc.bufferBytes = ring;
  desc.format = &format;
  std::shared_ptr<plat::SoundBuffer> created;
  if (chunk == 0 || !device->CreateSoundBuffer(desc, created)) {
    return false;
  }
  std::shared_ptr<plat::SoundNotify> notify = created->QueryNotify();
  if (!notify) {
    return false;
  }
  // Manual reset: the refill thread takes a notification under the stream lock, where Play can
  // discard one left from the sound before it.
  auto notifyEvent = std::make_unique<plat::Event>(true, false);
  auto stopEvent = std::make_unique<plat::Event>(false, false);
  plat::SoundPositionNotify positions[STREAM_CHUNKS];
  for (uint32_t i = 0; i < STREAM_CHUNKS; ++i) {
    // The ring's end is not a valid offset, so the last mark is one byte before it. With four
    // chunks of 1000 bytes the marks would be 1000, 2000, 3000 and 3999.
    positions[i].offset = i + 1 < STREAM_CHUNKS ? chunk * (i + 1) : ring - 1;
    // All positions signal the same event, so the event alone does not tell which chunk was
    // passed.
    positions[i].event = notifyEvent.get();
  }
  // DirectSound accepts notification positions only while the buffer is stopped, so this comes
  // before any play.
  if (!notify->SetNotificationPositions(STREAM_CHUNKS, positions)) {
    return false;
  }
  notify.reset();
  {
    std::lock_guard guard(target.lock);
    target.reader = std::move(reader);
    target.buffer = std::move(created);
    target.ringSize = ring;
    target.chunkSize = chunk;
    target.notifyEvent = std::move(notifyEvent);
    target.stopEvent = std::move(stopEvent);
    target.format = format;
  }
  auto thread = std::make_unique<plat::Thread>();
  CStreamSoundBuffer* stream = &target;
  // Started last and outside the lock, when the thread can already find the reader, buffer and
  // events in place. If it fails, those are released again so that the target holds no half-made
  // stream.
  if (!thread->Start([stream] { return CStreamSoundBuffer::ThreadProc(stream); })) {
    std::lock_guard guard(target.lock);
    target.buffer.reset();
    target.notifyEvent.reset();
    target.stopEvent.reset();
    target.reader.reset();
    return false;
  }
  target.thread = std::move(thread);
  return true;
}

}  // namespace sslib2
