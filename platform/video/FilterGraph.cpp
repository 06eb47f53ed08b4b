/*
 * Plays one movie file through a renderer, with the pictures paced by the steady clock on a thread
 * of its own. The calls go AddFilter, RenderFile, then Run, which starts Stream; Stop ends and
 * joins that thread, and a later Run resumes where it stopped. Callers steer the thread through
 * stopRequested_ and seekPending_, set under mutex_ and announced by wake_. Events travel the
 * other way through a queue with its own mutex.
 */
#include "platform/video/FilterGraph.h"

#include <atomic>
#include <string>

#include "platform/fs/Fs.h"
#include "platform/gfx/Context.h"
#include "platform/thread/Thread.h"
#include "platform/video/WideText.h"

namespace plat {
namespace {

std::atomic<HRESULT> vmrCreateResult{S_OK};

}  // namespace

HRESULT CreateFilterGraph(IGraphBuilder** out) {
  if (!out) return E_POINTER;
  *out = new video::FilterGraph();
  return S_OK;
}

HRESULT CreateVmr9(IBaseFilter** out) {
  if (!out) return E_POINTER;
  const HRESULT hr = vmrCreateResult.load();
  if (FAILED(hr)) {
    *out = nullptr;
    return hr;
  }
  *out = new video::Renderer();
  return S_OK;
}

void SetVmr9CreateResult(HRESULT hr) { vmrCreateResult = hr; }

namespace video {

// Stop joins the streaming thread first, since that thread uses the renderer until it ends.
FilterGraph::~FilterGraph() {
  Stop();
  if (renderer_) {
    renderer_->Disconnect();
    renderer_->Release();
  }
}

HRESULT FilterGraph::QueryInterface(InterfaceId iid, void** out) {
  if (!out) return E_POINTER;
  // Each of the five interfaces carries its own IUnknown, so the cast must be unambiguous; going
  // through IGraphBuilder gives the same IUnknown pointer on every query.
  if (iid == IID_IUnknown || iid == IID_IGraphBuilder) {
    *out = static_cast<IGraphBuilder*>(this);
  } else if (iid == IID_IMediaControl) {
    *out = static_cast<IMediaControl*>(this);
  } else if (iid == IID_IMediaEvent) {
    *out = static_cast<IMediaEvent*>(this);
  } else if (iid == IID_IMediaSeeking) {
    *out = static_cast<IMediaSeeking*>(this);
  } else if (iid == IID_IMediaEventSink) {
    *out = static_cast<IMediaEventSink*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

uint32_t FilterGraph::AddRef() { return ++refs_; }

uint32_t FilterGraph::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, const char16_t*) {
  // A null filter or one of another class fails the cast and is refused.
  auto* renderer = dynamic_cast<Renderer*>(filter);
  if (!renderer) return E_INVALIDARG;
  std::lock_guard guard(controlMutex_);
  if (renderer_) return VFW_E_WRONG_STATE;
  renderer->AddRef();
  renderer_ = renderer;
  return S_OK;
}

HRESULT FilterGraph::RenderFile(const char16_t* file, const char16_t* playList) {
  if (!file) return E_POINTER;
  if (playList) return E_INVALIDARG;
  std::string name;
  if (!WideToAnsi(file, name)) return VFW_E_NOT_FOUND;
  const std::string path = NativePath(name);
  std::lock_guard guard(controlMutex_);
  // connected_ is not cleared again, so a graph takes one file in its life; a call that failed
  // earlier left it false.
  if (!renderer_ || connected_) return VFW_E_WRONG_STATE;
  if (!FileExists(path)) return VFW_E_NOT_FOUND;
  auto decoder = std::make_unique<MovieDecoder>();
  if (!decoder->Open(path)) return VFW_E_UNSUPPORTED_STREAM;
  const HRESULT hr = renderer_->Connect(decoder->Width(), decoder->Height());
  // The allocator may have used the device on this thread.
  LetGoOfDevice();
  if (FAILED(hr)) return hr;
  {
    std::lock_guard lock(mutex_);
    duration_ = decoder->Duration();
  }
  // A sound track without an output that opens is not decoded at all.
  HRESULT result = S_OK;
  if (decoder->HasAudio()) {
    auto audio = std::make_unique<MovieAudio>();
    if (audio->Open()) {
      audio_ = std::move(audio);
    } else {
      decoder->DropAudio();
      result = VFW_S_AUDIO_NOT_RENDERED;
    }
  }
  decoder_ = std::move(decoder);
  connected_ = true;
  return result;
}

void FilterGraph::LetGoOfDevice() {
  if (!renderer_) return;
  Device* device = renderer_->TakeDevice();
  if (!device) return;
  LetGoOfContext(device);
  device->Release();
}

HRESULT FilterGraph::Run() {
  std::lock_guard guard(controlMutex_);
  if (running_) return S_OK;
  if (!connected_) return VFW_E_WRONG_STATE;
  {
    std::lock_guard lock(mutex_);
    // The previous Stop left this true, and the new thread would end at once.
    stopRequested_ = false;
  }
  // The streaming thread renders with the device from now on.
  LetGoOfDevice();
  running_ = true;
  streamer_ = std::thread([this] { Stream(); });
  return S_OK;
}

HRESULT FilterGraph::Stop() {
  std::lock_guard guard(controlMutex_);
  if (!running_) return S_OK;
  {
    // Setting the flag under mutex_ keeps it from slipping in between the streaming thread's test
    // and its sleep, where the notification would be lost. The lock is dropped before the join,
    // because the thread needs it to see the flag.
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  wake_.notify_all();
  LetGoOfDevice();
  streamer_.join();
  running_ = false;
  return S_OK;
}

HRESULT FilterGraph::GetState(int32_t, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = running_ ? State_Running : State_Stopped;
  return S_OK;
}

HRESULT FilterGraph::GetEvent(int32_t* code, LONG_PTR* param1, LONG_PTR* param2, uint32_t timeoutMs) {
  if (!code || !param1 || !param2) return E_POINTER;
  std::unique_lock lock(eventMutex_);
  auto ready = [this] { return !events_.empty(); };
  if (timeoutMs == INFINITE) {
    eventAdded_.wait(lock, ready);
  } else if (!eventAdded_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return E_ABORT;
  }
  const Event e = events_.front();
  events_.pop_front();
  *code = e.code;
  *param1 = e.param1;
  *param2 = e.param2;
  return S_OK;
}

HRESULT FilterGraph::FreeEventParams(int32_t, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT FilterGraph::Notify(int32_t code, LONG_PTR param1, LONG_PTR param2) {
  {
    std::lock_guard lock(eventMutex_);
    events_.push_back(Event{code, param1, param2});
  }
  eventAdded_.notify_all();
  return S_OK;
}

HRESULT FilterGraph::GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) {
  std::lock_guard lock(mutex_);
  // A seek not yet carried out already counts as the current position.
  if (current) *current = seekPending_ ? seekTarget_ : position_;
  if (stop) *stop = duration_;
  return S_OK;
}

// The low two bits of the flags choose the mode, and the stop position is ignored. The seek is
// only recorded here: while stopped it waits for the next Run, and a newer one replaces one not
// yet taken up. Negative times become 0.
HRESULT FilterGraph::SetPositions(REFERENCE_TIME* current, uint32_t currentFlags, REFERENCE_TIME*, uint32_t) {
  if ((currentFlags & 0x3) == AM_SEEKING_NoPositioning) return S_OK;
  if ((currentFlags & 0x3) != AM_SEEKING_AbsolutePositioning) return E_INVALIDARG;
  if (!current) return E_POINTER;
  if (!connected_) return VFW_E_WRONG_STATE;
  {
    std::lock_guard lock(mutex_);
    seekPending_ = true;
    seekTarget_ = *current < 0 ? 0 : *current;
  }
  wake_.notify_all();
  return S_OK;
}

// Sound is decoded as a by-product of reading towards the next picture, so this follows each
// decoding step.
void FilterGraph::FeedAudio() {
  if (!audio_) return;
  decoder_->TakeAudio(samples_);
  audio_->Queue(samples_);
}

void FilterGraph::Stream() {
  renderer_->StartPresenting();
  if (audio_) audio_->Pause(false);
  const uint32_t width = decoder_->Width();
  const uint32_t height = decoder_->Height();
  std::unique_lock lock(mutex_);
  // start is the moment at which time 0 would have been shown; dividing by 10 turns 100 ns units
  // into microseconds. Resuming at 20000000 puts start 2 s in the past, so a picture stamped
  // 20400000 is due 40 ms from now.
  Clock::time_point start = Clock::now() - std::chrono::microseconds(position_ / 10);
  auto interrupted = [this] { return stopRequested_ || seekPending_; };
  // End of the last picture shown (100 ns); the end of the stream is reported after it.
  int64_t shownEnd = position_;
  // Running again at the end of the stream reports the end again.
  bool reportEnd = ended_;
  // Each pass begins with mutex_ held. It is released around decoding, seeking and showing, so
  // that position queries and seeks need not wait for them.
  for (;;) {
    if (stopRequested_) break;
    if (seekPending_) {
      // Cleared before the lock is dropped: a seek that arrives while the decoder is busy sets it
      // again and is handled on the next pass.
      seekPending_ = false;
      const int64_t target = seekTarget_;
      hasHeld_ = false;
      lock.unlock();
      if (audio_) audio_->Clear();
      decoder_->Seek(target);
      FeedAudio();
      lock.lock();
      position_ = shownEnd = target;
      ended_ = reportEnd = false;
      // Taken after the decoder has finished seeking, so the time that took does not make the
      // pictures late.
      start = Clock::now() - std::chrono::microseconds(target / 10);
      continue;
    }
    if (reportEnd) {
      reportEnd = false;
      lock.unlock();
      Notify(EC_COMPLETE, 0, 0);
      lock.lock();
      continue;
    }
    if (ended_) {
      wake_.wait(lock, interrupted);
      continue;
    }
    Picture picture;
    bool got = true;
    // The decoder has already moved past a picture held back by Stop, so it must be used before
    // asking for another.
    if (hasHeld_) {
      picture = std::move(held_);
      hasHeld_ = false;
    } else {
      lock.unlock();
      got = decoder_->Next(picture);
      FeedAudio();
      lock.lock();
    }
    if (!got) {
      wake_.wait_until(lock, start + std::chrono::microseconds(shownEnd / 10), interrupted);
      // ended_ is still false here, so after a stop during this wait the next Run asks the decoder
      // again and can still report the end.
      if (interrupted()) continue;
      ended_ = reportEnd = true;
      continue;
    }
    // Returns at once when the picture is already due, so late pictures are shown without delay
    // rather than skipped.
    wake_.wait_until(lock, start + std::chrono::microseconds(picture.time / 10), interrupted);
    // The picture belongs to the old position and is dropped.
    if (seekPending_) continue;
    if (stopRequested_) {
      held_ = std::move(picture);
      hasHeld_ = true;
      break;
    }
    lock.unlock();
    renderer_->Show(picture, width, height);
    lock.lock();
    position_ = picture.time;
    shownEnd = picture.time + picture.duration;
  }
  lock.unlock();
  // Pausing keeps the queued sound, which goes on at the next Run.
  if (audio_) audio_->Pause(true);
  renderer_->StopPresenting();
  LetGoOfDevice();
}

}  // namespace video
}  // namespace plat
