/*
 * Plays a movie file into a render-target texture through a DirectShow graph. Open takes down the
 * former graph, builds a new one around a CMediaAllocator and leaves the slow file rendering to a
 * load thread, which starts an event thread for looping and the end of the movie. Play does
 * nothing until loaded is set, so a caller has to wait for loaded or loadFailed. A lost device
 * costs both graph and texture; the reset rebuilds them, seeks to the saved position and resumes.
 * With enabled at 0 no graph exists, yet Open, Play and Stop still report success.
 */
#include "graphics/CMovieTexture.h"

#include <utility>

#include "core/Log.h"
#include "core/SettingsFile.h"
#include "graphics/CGraphic.h"
#include "graphics/CMediaAllocator.h"
#include "graphics/RenderTargetLog.h"
#include "platform/clock/Clock.h"
#include "platform/process/Process.h"
#include "platform/profile/Profile.h"

using namespace plat;

namespace {

constexpr uint32_t TEXTURE_WIDTH = 1024;
constexpr uint32_t TEXTURE_HEIGHT = 512;
constexpr uint32_t SQUARE_TEXTURE_HEIGHT = 1024;
constexpr DWORD_PTR ALLOCATOR_USER_ID = 0xACBCACDC;
constexpr uint32_t STREAM_COUNT = 2;
constexpr int PATH_CHARACTERS = 2048;
// Sent by ReleaseGraph to end the event thread.
constexpr int32_t EVENT_QUIT = 0x8001;

unsigned Code(HRESULT hr) { return static_cast<unsigned>(hr); }

}  // namespace

// Makes a renderer filter and releases it at once, so a machine without it is noticed when the
// texture is created and not at the first Open.
bool VerifyVMR9() {
  IBaseFilter* filter = nullptr;
  const HRESULT hr = CreateVmr9(&filter);
  if (SUCCEEDED(hr)) {
    filter->Release();
    return true;
  }
  if (hr == E_NOINTERFACE) {
    WriteLog("CoCreateInstanceに失敗しました。エラーコード=E_NOINTERFACE");
  } else if (hr == CLASS_E_NOAGGREGATION) {
    WriteLog("CoCreateInstanceに失敗しました。エラーコード=CLASS_E_NOAGGREGATION");
  } else if (hr == REGDB_E_CLASSNOTREG) {
    WriteLog("CoCreateInstanceに失敗しました。エラーコード=REGDB_E_CLASSNOTREG");
  } else {
    WriteLogF("CoCreateInstanceに失敗しました。エラーコード=0x%x", Code(hr));
  }
  return false;
}

CMovieTexture::CMovieTexture(CGraphic* owner_) : CTextureBase(owner_) {
  // A missing entry reads as 0 and leaves movies enabled; any other number turns them off.
  if (GetPrivateProfileInt("env", "mtexunuse", 0, SettingsFilePath()) == 0) enabled = 1;
  if (!Create()) ExitProcess(1);
}

CMovieTexture::~CMovieTexture() {
  // Both threads work through a raw pointer to this object, so they must be stopped and joined
  // before its members go.
  Stop();
  ReleaseGraph();
  SafeRelease(texture);
  WriteLog("CMovieTexture:解放");
  path.clear();
}

// The picture comes from Open, so there is no image file to read here.
bool CMovieTexture::Load(std::string, std::string) { return true; }

// Runs at construction and again after a device reset. The constructor and OnResetDevice both end
// the process when it returns false.
bool CMovieTexture::Create() {
  if (enabled) {
    if (!VerifyVMR9()) {
      WriteLog("CMovieTexture:VerifyVMR9に失敗しました");
      CoUninitialize();
      return false;
    }
  } else {
    WriteLog("ムービーテクスチャ使用不可に設定されています。以降動作保証外です。");
  }

  Device* device = owner->device;
  // A graphic without a device (tests of the game logic) gets the rectangle list only.
  if (device) {
    D3DSURFACE_DESC back{};
    // This format is used when there is no back buffer to copy the format from.
    back.Format = D3DFMT_X8R8G8B8;
    if (!owner->backBuffer || FAILED(owner->backBuffer->GetDesc(&back))) {
      WriteLog("CMovieTexture:GetDescに失敗しました");
      back.Format = D3DFMT_X8R8G8B8;
    }
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    // The texture is 1024x512, or 1024x1024 on cards that accept only square textures.
    const uint32_t height = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? SQUARE_TEXTURE_HEIGHT : TEXTURE_HEIGHT;
    imageInfo.Width = TEXTURE_WIDTH;
    imageInfo.Height = height;
    // Direct3D 9 allows render targets only in the default pool, whose contents do not survive a
    // reset. OnLostDevice therefore releases the texture and OnResetDevice makes it anew.
    const HRESULT hr =
        device->CreateTexture(TEXTURE_WIDTH, height, 1, D3DUSAGE_RENDERTARGET, back.Format, D3DPOOL_DEFAULT, &texture);
    if (FAILED(hr)) {
      LogRenderTargetFailure("CMovieTexture", hr, true);
      return false;
    }
    WriteLog("CMovieTexture:レンダターゲットテクスチャの作成に成功しました。");
  }
  // Without the clear, a second run after a reset would grow the list from 3 entries to 6.
  rects.clear();
  rects.push_back(RECT{0, 0, 192, 144});
  rects.push_back(RECT{0, 0, 480, 360});
  rects.push_back(RECT{0, 0, 640, 480});
  return true;
}

bool CMovieTexture::Open(std::string file) {
  // The parameter is a copy, so OnResetDevice can pass path itself and still find it set here.
  path = std::move(file);
  loaded = 0;
  loadFailed = 0;
  if (!enabled) {
    // Reporting the movie as loaded keeps code that waits for the flag from waiting forever.
    loaded = 1;
    return true;
  }
  // This joins the old threads before their pointers are overwritten. It also clears both flags
  // again after the join, so a late write by the old load thread does not count for the new file.
  ReleaseGraph();
  // Every way out but the started load thread marks the load as failed.
  struct FailureMark {
    std::atomic<uint8_t>& failed;
    bool started = false;
    ~FailureMark() {
      if (!started) failed = 1;
    }
  } failureMark{loadFailed};

  HRESULT hr = CreateFilterGraph(&graph);
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:FilterGraph生成に失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  hr = CreateVmr9(&vmr);
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:VMR9生成に失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  IVMRFilterConfig9* config = nullptr;
  hr = vmr->QueryInterface(IID_IVMRFilterConfig9, reinterpret_cast<void**>(&config));
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:QueryInterface(IID_IVMRFilterConfig9)に失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  // The filter configuration is let go of on every way out from here.
  struct ConfigRelease {
    IVMRFilterConfig9*& config;
    ~ConfigRelease() { SafeRelease(config); }
  } configRelease{config};

  // The mode and the stream count have to be set while the filter is still unconnected, so both
  // come before the load thread calls RenderFile.
  hr = config->SetRenderingMode(VMR9Mode_Renderless);
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:SetRenderingModeに失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  hr = config->SetNumberOfStreams(STREAM_COUNT);
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:SetNumberOfStreamsに失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  hr = SetAllocatorPresenter(vmr);
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:SetAllocatorPresenterに失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  // Adding the filter beforehand makes RenderFile connect the video to this one instead of
  // choosing a default renderer.
  hr = graph->AddFilter(vmr, u"Video Mixing Renderer 9");
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:AddFilterに失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  // The graph itself answers for the four interfaces below. If one query fails, those already
  // obtained stay in the members until the next ReleaseGraph.
  hr = graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&mediaControl));
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:QueryInterface(IID_IMediaControl)に失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  hr = graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&mediaEvent));
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:QueryInterface(IID_IMediaEvent)に失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  hr = graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&mediaSeeking));
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:QueryInterface(IID_IMediaSeeking)に失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  hr = graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&eventSink));
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:QueryInterface(IID_IMediaEventSink)に失敗しました。エラーコード=0x%x", Code(hr));
    return false;
  }
  loadThread = std::make_unique<Thread>();
  if (!loadThread->Start([this] { return LoadThreadProc(this); })) {
    loadThread.reset();
    WriteLogF("CMovieTexture:ムービー読み込みスレッドの作成に失敗しました。エラーコード=0x%x", 0u);
    return false;
  }
  // From here on the load thread is the one that reports failure, so the guard must no longer set
  // the flag.
  failureMark.started = true;
  return true;
}

HRESULT CMovieTexture::SetAllocatorPresenter(IBaseFilter* filter) {
  if (!filter) return E_FAIL;
  IVMRSurfaceAllocatorNotify9* notify = nullptr;
  HRESULT hr = filter->QueryInterface(IID_IVMRSurfaceAllocatorNotify9, reinterpret_cast<void**>(&notify));
  if (FAILED(hr)) return hr;
  HRESULT result = S_OK;
  // The object is born with a count of 1, so the member takes over that reference without an
  // AddRef.
  auto* made = new CMediaAllocator(&result, owner);
  SafeRelease(allocator);
  allocator = made;
  if (FAILED(result)) {
    SafeRelease(allocator);
    notify->Release();
    WriteLogF("CMovieTexture:アロケータプレゼンタオブジェクト作成に失敗しました。エラーコード=0x%x", Code(result));
    return result;
  }
  // The two sides are introduced in turn: the filter learns its allocator, then the allocator
  // stores the notify interface and passes it the device. AdviseNotify adds its own reference, so
  // the local one can go.
  notify->AdviseSurfaceAllocator(ALLOCATOR_USER_ID, allocator);
  hr = allocator->AdviseNotify(notify);
  notify->Release();
  return hr;
}

uint32_t CMovieTexture::LoadThreadProc(CMovieTexture* self) {
  const HRESULT hr = self->LoadGraph(self->path);
  if (FAILED(hr)) {
    WriteLogF("ムービーテクスチャロードスレッドでLoadGraphに失敗しました。エラーコード=0x%x", Code(hr));
    // The main thread learns of the failure through this flag; the return value is just the
    // thread's exit code.
    self->loadFailed = 1;
    return 0xFFFFFFFFu;
  }
  return 0;
}

HRESULT CMovieTexture::LoadGraph(const std::string& file) {
  char16_t wide[PATH_CHARACTERS] = {};
  MultiByteToWideChar(file, wide, PATH_CHARACTERS);
  // Opening the file and connecting its decoders can take long, which is why this runs on a thread
  // of its own.
  const HRESULT hr = graph->RenderFile(wide, nullptr);
  if (FAILED(hr)) {
    WriteLogF("CMovieTexture:RenderFileに失敗しました。エラーコード=0x%x", Code(hr));
    return hr;
  }
  Thread::SetCurrentBelowNormalPriority();
  eventThread = std::make_unique<Thread>();
  eventThread->Start([this] { return EventThreadProc(this); });
  // Set last, so that by the time Play gets past its check the event thread has been started to
  // handle the end of the movie.
  loaded = 1;
  return S_OK;
}

uint32_t CMovieTexture::EventThreadProc(CMovieTexture* self) {
  Thread::SetCurrentBelowNormalPriority();
  for (;;) {
    int32_t code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // The wait has no timeout, so ReleaseGraph must post EVENT_QUIT to wake the thread before
    // joining it.
    if (FAILED(self->mediaEvent->GetEvent(&code, &param1, &param2, INFINITE))) return 0;
    if (code == EC_COMPLETE) {
      // A graph goes on running after EC_COMPLETE, so seeking to 0 is enough to repeat the movie;
      // no new Run is needed. The stop position stays as it was.
      if (self->loop) {
        REFERENCE_TIME start = 0;
        const HRESULT hr =
            self->mediaSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        if (FAILED(hr)) {
          WriteLogF("DirectShowループ再生イベント処理に失敗しました。エラーコード=0x%x", Code(hr));
          self->mediaEvent->FreeEventParams(code, param1, param2);
          return Code(hr);
        }
      } else {
        const HRESULT hr = self->mediaControl->Stop();
        if (FAILED(hr)) {
          WriteLogF("DirectShowループ停止イベント処理に失敗しました。エラーコード=0x%x", Code(hr));
          self->mediaEvent->FreeEventParams(code, param1, param2);
          return Code(hr);
        }
      }
    } else if (code == EVENT_QUIT) {
      self->mediaEvent->FreeEventParams(code, param1, param2);
      return 0;
    }
    // Parameters of a fetched event have to be freed, which is why the early returns above make
    // the same call.
    const HRESULT hr = self->mediaEvent->FreeEventParams(code, param1, param2);
    if (FAILED(hr)) {
      WriteLogF("DirectShowイベント監視FreeEventParams処理に失敗しました。エラーコード=0x%x", Code(hr));
      return Code(hr);
    }
  }
}

HRESULT CMovieTexture::Play(bool loopIt) {
  // S_OK is also the answer when nothing was started, so the result does not prove that the movie
  // runs.
  if (!loaded) return S_OK;
  if (!enabled) return S_OK;
  HRESULT hr;
  // S_FALSE means that some filters are still changing state, so the request is repeated until the
  // graph reports a settled result.
  do {
    hr = mediaControl->Run();
  } while (hr == S_FALSE);
  if (FAILED(hr)) {
    WriteLogF("StartGraphに失敗しました。エラーコード=0x%x", Code(hr));
    return hr;
  }
  playing = 1;
  loop = loopIt ? 1 : 0;
  return hr;
}

HRESULT CMovieTexture::Stop() {
  HRESULT hr = S_OK;
  if (enabled) {
    // With movies enabled but no graph open, playing and savedPosition are left alone.
    if (!mediaControl) return E_POINTER;
    hr = mediaControl->Stop();
    if (FAILED(hr)) {
      WriteLogF("Stopに失敗しました。エラーコード=0x%x", Code(hr));
      return hr;
    }
  }
  playing = 0;
  savedPosition = 0;
  return hr;
}

// The order matters: stop the graph, join the threads, then release the interfaces they use.
// Calling it without a graph is allowed, as Open does the first time.
HRESULT CMovieTexture::ReleaseGraph() {
  if (mediaControl) {
    mediaControl->Stop();
    FILTER_STATE state = State_Running;
    // Stop can return before the filters have come to rest. The loop waits until they have, or
    // until the state can no longer be read.
    while (SUCCEEDED(mediaControl->GetState(0, &state)) && state != State_Stopped) {
    }
  }
  // The load thread creates the event thread, so it is joined first. Testing eventThread earlier
  // could miss one that is just being started.
  if (loadThread) {
    loadThread->Join();
    loadThread.reset();
  }
  if (eventThread) {
    if (eventSink) eventSink->Notify(EVENT_QUIT, 0, 0);
    eventThread->Join();
    eventThread.reset();
  }
  SafeRelease(eventSink);
  WriteLog("CMovieTexture:EventSink 解放終了");
  SafeRelease(mediaSeeking);
  WriteLog("CMovieTexture:MdiaSeek 解放終了");
  SafeRelease(mediaEvent);
  WriteLog("CMovieTexture:Event 解放終了");
  SafeRelease(allocator);
  WriteLog("CMovieTexture:Allocator 解放終了");
  SafeRelease(mediaControl);
  WriteLog("CMovieTexture:MediaControl 解放終了");
  SafeRelease(vmr);
  WriteLog("CMovieTexture:Filter 解放終了");
  SafeRelease(graph);
  WriteLog("CMovieTexture:Graph 解放終了");
  loaded = 0;
  loadFailed = 0;
  return S_OK;
}

void CMovieTexture::OnLostDevice() {
  if (enabled && graph) {
    // The position has to be read before ReleaseGraph drops the seeking interface. The flags
    // playing and loop are left as they are, so the reset knows how to resume.
    const HRESULT hr = mediaSeeking ? mediaSeeking->GetPositions(&savedPosition, nullptr) : E_POINTER;
    if (FAILED(hr)) WriteLogF("GetPositionsに失敗しました。エラーコード=0x%x", Code(hr));
    ReleaseGraph();
  }
  SafeRelease(texture);
}

void CMovieTexture::OnResetDevice() {
  if (!Create()) ExitProcess(1);
  // An empty path means that no movie has been opened, so there is nothing to restore.
  if (!enabled || loaded || path.empty()) return;
  // A movie that cannot be opened again does not play on; the main loop renders again.
  if (!Open(path)) {
    playing = 0;
    return;
  }
  // A file that cannot be rendered ends the load thread without setting the flag.
  while (!loaded && loadThread && loadThread->IsRunning()) Sleep(1);
  // The wait ends either with the movie loaded or with the load thread finished, and this flag
  // tells the two apart.
  if (!loaded) {
    playing = 0;
    return;
  }
  // Seeking comes before Play so that playback resumes at the saved place. A failed seek is logged
  // and does not keep the movie from running.
  const HRESULT hr =
      mediaSeeking->SetPositions(&savedPosition, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  if (FAILED(hr)) WriteLogF("SetPositionsに失敗しました。エラーコード=0x%x", Code(hr));
  if (playing) Play(loop != 0);
}
