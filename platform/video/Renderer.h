#pragma once
// Inside the movie graph: the renderer in renderless mode. It gets its surfaces from the
// application's allocator, writes each decoded picture into the next one and hands it to the
// application's presenter.
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "platform/video/MovieDecoder.h"
#include "platform/video/MovieGraph.h"

namespace plat::video {

class Renderer final : public IBaseFilter, public IVMRFilterConfig9, public IVMRSurfaceAllocatorNotify9 {
 public:
  Renderer() = default;

  HRESULT QueryInterface(InterfaceId iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;

  HRESULT SetRenderingMode(uint32_t mode) override;
  HRESULT SetNumberOfStreams(uint32_t streams) override;

  HRESULT AdviseSurfaceAllocator(DWORD_PTR userId, IVMRSurfaceAllocator9* allocator) override;
  HRESULT SetD3DDevice(Device* device, void* monitor) override;
  HRESULT AllocateSurfaceHelper(VMR9AllocationInfo* info, uint32_t* count, Surface** surfaces) override;

  // The graph's side. Connect asks the allocator for the surfaces of a video of that size.
  HRESULT Connect(uint32_t width, uint32_t height);
  void StartPresenting();
  void StopPresenting();
  // Writes the picture into the next surface and presents it.
  void Show(const Picture& picture, uint32_t width, uint32_t height);
  // Gives the surfaces back and lets go of the allocator and the device.
  void Disconnect();
  // The device the allocator gave, or null (one reference).
  Device* TakeDevice();

 private:
  ~Renderer();
  // Tells the presenter once when presenting starts or stops.
  void SetPresenting(bool on);
  // A surface of the allocator and the texture behind it, when this renderer made it.
  Texture* TextureOf(Surface* surface);

  std::atomic<uint32_t> refs_{1};
  std::mutex mutex_;
  uint32_t mode_ = 0;
  DWORD_PTR userId_ = 0;
  IVMRSurfaceAllocator9* allocator_ = nullptr;  // one reference
  IVMRImagePresenter9* presenter_ = nullptr;    // one reference
  Device* device_ = nullptr;                    // one reference
  std::map<Surface*, Texture*> made_;           // textures of AllocateSurfaceHelper, one reference each
  std::vector<Surface*> surfaces_;              // from GetSurface, one reference each
  size_t next_ = 0;
  bool presenting_ = false;
};

}  // namespace plat::video
