#pragma once
// The movie graph: a filter graph that plays an MPEG file through a renderer in renderless mode.
// The renderer asks an allocator-presenter that the application implements for the surfaces it
// decodes into and hands it every picture on the graph's streaming thread, timed by the wall
// clock from the pictures' time stamps. A sound track plays on an audio output of its own.
// Objects are reference counted; every Create and every successful QueryInterface hands out one
// reference.
#include <cstdint>
#include <string_view>

#include "platform/gfx/Device.h"

namespace plat {

enum InterfaceId : uint32_t {
  IID_IUnknown = 1,
  IID_IGraphBuilder,
  IID_IMediaControl,
  IID_IMediaEvent,
  IID_IMediaSeeking,
  IID_IMediaEventSink,
  IID_IBaseFilter,
  IID_IVMRFilterConfig9,
  IID_IVMRSurfaceAllocatorNotify9,
  IID_IVMRSurfaceAllocator9,
  IID_IVMRImagePresenter9,
};

using REFERENCE_TIME = int64_t;  // 100-nanosecond units
using DWORD_PTR = uintptr_t;
using LONG_PTR = intptr_t;

constexpr HRESULT E_ABORT = MakeHresult(0x80004004u);
constexpr HRESULT VFW_E_NOT_FOUND = MakeHresult(0x80040216u);
// RenderFile's partial success: the pictures play, the sound track has no output.
constexpr HRESULT VFW_S_AUDIO_NOT_RENDERED = MakeHresult(0x00040258u);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = MakeHresult(0x80040265u);
constexpr HRESULT VFW_E_WRONG_STATE = MakeHresult(0x80040227u);

enum FILTER_STATE : int32_t { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
constexpr int32_t EC_COMPLETE = 1;
constexpr uint32_t VMR9Mode_Renderless = 4;
constexpr uint32_t VMR9AllocFlag_3DRenderTarget = 1;
constexpr uint32_t VMR9AllocFlag_TextureSurface = 4;
constexpr uint32_t AM_SEEKING_NoPositioning = 0;
constexpr uint32_t AM_SEEKING_AbsolutePositioning = 1;

struct SIZE {
  int32_t cx, cy;
};

struct VMR9AllocationInfo {
  uint32_t dwFlags;
  uint32_t dwWidth;
  uint32_t dwHeight;
  D3DFORMAT Format;
  D3DPOOL Pool;
  uint32_t MinBuffers;
  SIZE szAspectRatio;
  SIZE szNativeSize;
};

struct VMR9PresentationInfo {
  uint32_t dwFlags;
  Surface* lpSurf;
  REFERENCE_TIME rtStart;
  REFERENCE_TIME rtEnd;
  SIZE szAspectRatio;
  RECT rcSrc;
  RECT rcDst;
};

class IUnknown {
 public:
  virtual HRESULT QueryInterface(InterfaceId iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IVMRSurfaceAllocator9;

// The renderer's side of the allocator protocol.
class IVMRSurfaceAllocatorNotify9 : public IUnknown {
 public:
  virtual HRESULT AdviseSurfaceAllocator(DWORD_PTR userId, IVMRSurfaceAllocator9* allocator) = 0;
  virtual HRESULT SetD3DDevice(Device* device, void* monitor) = 0;
  // Makes *count surfaces of the info's size and format into surfaces[0 .. *count).
  virtual HRESULT AllocateSurfaceHelper(VMR9AllocationInfo* info, uint32_t* count, Surface** surfaces) = 0;

 protected:
  ~IVMRSurfaceAllocatorNotify9() = default;
};

// Implemented by the application: the surfaces the renderer decodes into.
class IVMRSurfaceAllocator9 : public IUnknown {
 public:
  virtual HRESULT InitializeDevice(DWORD_PTR userId, VMR9AllocationInfo* info, uint32_t* count) = 0;
  virtual HRESULT TerminateDevice(DWORD_PTR userId) = 0;
  virtual HRESULT GetSurface(DWORD_PTR userId, uint32_t index, uint32_t flags, Surface** surface) = 0;
  virtual HRESULT AdviseNotify(IVMRSurfaceAllocatorNotify9* notify) = 0;

 protected:
  ~IVMRSurfaceAllocator9() = default;
};

// Implemented by the application: shows the decoded pictures.
class IVMRImagePresenter9 : public IUnknown {
 public:
  virtual HRESULT StartPresenting(DWORD_PTR userId) = 0;
  virtual HRESULT StopPresenting(DWORD_PTR userId) = 0;
  virtual HRESULT PresentImage(DWORD_PTR userId, VMR9PresentationInfo* info) = 0;

 protected:
  ~IVMRImagePresenter9() = default;
};

class IBaseFilter : public IUnknown {
 protected:
  ~IBaseFilter() = default;
};

class IVMRFilterConfig9 : public IUnknown {
 public:
  virtual HRESULT SetRenderingMode(uint32_t mode) = 0;
  virtual HRESULT SetNumberOfStreams(uint32_t streams) = 0;

 protected:
  ~IVMRFilterConfig9() = default;
};

class IGraphBuilder : public IUnknown {
 public:
  // The graph keeps one reference to the filter. Only one renderer is taken.
  virtual HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) = 0;
  // Opens the file (a path relative to the current directory, '\' separators allowed) and
  // connects its video stream to the renderer, and its sound track to a sound output of its own
  // (VFW_S_AUDIO_NOT_RENDERED when none opens). No play list is supported.
  virtual HRESULT RenderFile(const char16_t* file, const char16_t* playList) = 0;

 protected:
  ~IGraphBuilder() = default;
};

class IMediaControl : public IUnknown {
 public:
  virtual HRESULT Run() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT GetState(int32_t timeoutMs, FILTER_STATE* state) = 0;

 protected:
  ~IMediaControl() = default;
};

class IMediaEvent : public IUnknown {
 public:
  // Takes the oldest event; E_ABORT when none comes within the time-out (plat::INFINITE waits).
  virtual HRESULT GetEvent(int32_t* code, LONG_PTR* param1, LONG_PTR* param2, uint32_t timeoutMs) = 0;
  virtual HRESULT FreeEventParams(int32_t code, LONG_PTR param1, LONG_PTR param2) = 0;

 protected:
  ~IMediaEvent() = default;
};

class IMediaSeeking : public IUnknown {
 public:
  virtual HRESULT GetPositions(REFERENCE_TIME* current, REFERENCE_TIME* stop) = 0;
  virtual HRESULT SetPositions(REFERENCE_TIME* current, uint32_t currentFlags, REFERENCE_TIME* stop,
                               uint32_t stopFlags) = 0;

 protected:
  ~IMediaSeeking() = default;
};

class IMediaEventSink : public IUnknown {
 public:
  virtual HRESULT Notify(int32_t code, LONG_PTR param1, LONG_PTR param2) = 0;

 protected:
  ~IMediaEventSink() = default;
};

HRESULT CreateFilterGraph(IGraphBuilder** out);
HRESULT CreateVmr9(IBaseFilter** out);
// Tests: CreateVmr9 fails with the code until S_OK is given again.
void SetVmr9CreateResult(HRESULT hr);

// The ANSI (CP932) text as UTF-16 into out[0 .. capacity), terminated; the characters written
// without the terminator, or 0 when it does not fit or cannot be converted (MultiByteToWideChar).
int MultiByteToWideChar(std::string_view ansi, char16_t* out, int capacity);

}  // namespace plat
