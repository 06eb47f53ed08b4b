#pragma once
// Inside the movie graph: the filter graph with its control, event and seeking sides and the
// streaming thread that paces the pictures.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/video/MovieAudio.h"
#include "platform/video/MovieDecoder.h"
#include "platform/video/MovieGraph.h"
#include "platform/video/Renderer.h"

namespace plat::video {

class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaEvent,
                          public IMediaSeeking,
                          public IMediaEventSink {
 public:
  FilterGraph() = default;

  HRESULT QueryInterface(InterfaceId iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;

  HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) override;
  HRESULT RenderFile(const char16_t* file, const char16_t* playList) override;

  HRESULT Run() override;
  HRESULT Stop() override;
  HRESULT GetState(int32_t timeoutMs, FILTER_STATE* state) override;

  HRESULT GetEvent(int32_t* code, LONG_PTR* param1, LONG_PTR* param2, uint32_t timeoutMs) override;
  HRESULT FreeEventParams(int32_t code, LONG_PTR param1, LONG_PTR param2) override;

  HRESULT GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) override;
  HRESULT SetPositions(REFERENCE_TIME* current, uint32_t currentFlags, REFERENCE_TIME* stop,
                       uint32_t stopFlags) override;

  HRESULT Notify(int32_t code, LONG_PTR param1, LONG_PTR param2) override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Event {
    int32_t code;
    LONG_PTR param1, param2;
  };

  ~FilterGraph();
  void Stream();
  // The calling thread lets go of the device's context before it waits for the streaming thread.
  void LetGoOfDevice();
  // Queues the sound decoded so far (streaming thread).
  void FeedAudio();

  std::atomic<uint32_t> refs_{1};
  std::mutex controlMutex_;  // Run, Stop, RenderFile and AddFilter one at a time
  Renderer* renderer_ = nullptr;  // one reference
  std::unique_ptr<MovieDecoder> decoder_;
  std::unique_ptr<MovieAudio> audio_;  // none for a silent movie or without a sound output
  std::vector<int16_t> samples_;
  std::atomic<bool> connected_{false};
  std::thread streamer_;
  std::atomic<bool> running_{false};

  // Shared with the streaming thread.
  std::mutex mutex_;
  int64_t duration_ = 0;  // set by RenderFile, read by GetPositions on any thread
  std::condition_variable wake_;
  bool stopRequested_ = false;
  bool seekPending_ = false;
  int64_t seekTarget_ = 0;
  int64_t position_ = 0;
  bool ended_ = false;
  Picture held_;  // decoded, not yet shown when the graph was stopped
  bool hasHeld_ = false;

  std::mutex eventMutex_;
  std::condition_variable eventAdded_;
  std::deque<Event> events_;
};

}  // namespace plat::video
