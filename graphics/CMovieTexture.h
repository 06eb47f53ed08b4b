#pragma once
// The texture of slot 1 into which movies play. A movie graph decodes the file; its presenter
// copies every picture into the texture's top-left corner and renders a whole game frame.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/CTextureBase.h"
#include "platform/thread/Thread.h"
#include "platform/video/MovieGraph.h"

// Whether a movie renderer can be made.
bool VerifyVMR9();

class CMovieTexture : public CTextureBase {
 public:
  explicit CMovieTexture(CGraphic* owner);
  ~CMovieTexture() override;
  bool Load(std::string file, std::string pack) override;

  bool Create();
  // Builds the graph for the file and starts loading it; returns before the file is rendered.
  bool Open(std::string file);
  plat::HRESULT Play(bool loopIt);
  plat::HRESULT Stop();
  // Stops and takes down the graph with its threads.
  plat::HRESULT ReleaseGraph();
  plat::HRESULT SetAllocatorPresenter(plat::IBaseFilter* filter);
  // Renders the file into the graph and starts the event thread (load thread).
  plat::HRESULT LoadGraph(const std::string& file);
  static uint32_t LoadThreadProc(CMovieTexture* self);
  static uint32_t EventThreadProc(CMovieTexture* self);
  void OnLostDevice();
  void OnResetDevice();

  plat::IGraphBuilder* graph = nullptr;
  plat::IBaseFilter* vmr = nullptr;
  plat::IVMRSurfaceAllocator9* allocator = nullptr;
  plat::IMediaEventSink* eventSink = nullptr;
  std::unique_ptr<plat::Thread> eventThread;
  int64_t savedPosition = 0;
  // Written by the load thread, read by the main thread.
  std::atomic<uint8_t> loaded{0};
  // The last Open will never load: its graph could not be built or its file not be rendered.
  std::atomic<uint8_t> loadFailed{0};
  // Read by the main loop while the presenter renders.
  std::atomic<uint8_t> playing{0};
  std::unique_ptr<plat::Thread> loadThread;
  uint8_t enabled = 0;
  plat::IMediaControl* mediaControl = nullptr;
  plat::IMediaEvent* mediaEvent = nullptr;
  plat::IMediaSeeking* mediaSeeking = nullptr;
  std::atomic<uint8_t> loop{0};
  std::string path;
};
