#pragma once
// The allocator-presenter of the movie renderer: the surfaces the movie decodes into, and for
// every picture a copy into the movie texture and one whole game frame rendered and presented.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/thread/Thread.h"
#include "platform/video/MovieGraph.h"

class CGraphic;

class CMediaAllocator : public plat::IVMRSurfaceAllocator9, public plat::IVMRImagePresenter9 {
 public:
  CMediaAllocator(plat::HRESULT* result, CGraphic* graphic);

  plat::HRESULT QueryInterface(plat::InterfaceId iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;

  plat::HRESULT InitializeDevice(plat::DWORD_PTR userId, plat::VMR9AllocationInfo* info, uint32_t* count) override;
  plat::HRESULT TerminateDevice(plat::DWORD_PTR userId) override;
  plat::HRESULT GetSurface(plat::DWORD_PTR userId, uint32_t index, uint32_t flags, plat::Surface** surface) override;
  plat::HRESULT AdviseNotify(plat::IVMRSurfaceAllocatorNotify9* notify) override;
  virtual ~CMediaAllocator();

  plat::HRESULT StartPresenting(plat::DWORD_PTR userId) override;
  plat::HRESULT StopPresenting(plat::DWORD_PTR userId) override;
  plat::HRESULT PresentImage(plat::DWORD_PTR userId, plat::VMR9PresentationInfo* info) override;

  plat::CriticalSection lock;
  std::atomic<int32_t> refCount{1};
  plat::RECT videoRect{};
  plat::RECT surfaceRect{};
  plat::IVMRSurfaceAllocatorNotify9* notify = nullptr;
  std::vector<plat::Surface*> surfaces;
  CGraphic* graphic;

 private:
  void ReleaseSurfaces();
};
