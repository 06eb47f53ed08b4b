/*
 * Plays the filter's part in renderless video: the application supplies an allocator and
 * presenter, and decoded pictures are copied into the allocator's surfaces and passed on.
 * AdviseSurfaceAllocator stores both, once SetRenderingMode has chosen renderless mode. Connect
 * then calls the allocator, which can come back through SetD3DDevice and AllocateSurfaceHelper
 * before its surfaces are collected, and Show cycles through those until Disconnect. mutex_ guards
 * the shared pointers but is let go before InitializeDevice, TerminateDevice or a presenter method
 * is called, so those may re-enter this class.
 */
#include "platform/video/Renderer.h"

#include <algorithm>

namespace plat::video {
namespace {

// Buffers the renderer asks for: one being shown while the next is written.
constexpr uint32_t BUFFER_COUNT = 2;
constexpr uint32_t MAX_BUFFERS = 16;
constexpr uint32_t MAX_STREAMS = 16;

}  // namespace

Renderer::~Renderer() { Disconnect(); }

HRESULT Renderer::QueryInterface(InterfaceId iid, void** out) {
  if (!out) return E_POINTER;
  // IUnknown is answered through the IBaseFilter base, so repeated queries give the same pointer,
  // as COM identity requires.
  if (iid == IID_IUnknown || iid == IID_IBaseFilter) {
    *out = static_cast<IBaseFilter*>(this);
  } else if (iid == IID_IVMRFilterConfig9) {
    *out = static_cast<IVMRFilterConfig9*>(this);
  } else if (iid == IID_IVMRSurfaceAllocatorNotify9) {
    *out = static_cast<IVMRSurfaceAllocatorNotify9*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

uint32_t Renderer::AddRef() { return ++refs_; }

uint32_t Renderer::Release() {
  // The count is copied first because refs_ is gone once the object deletes itself.
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT Renderer::SetRenderingMode(uint32_t mode) {
  if (mode != VMR9Mode_Renderless) return E_INVALIDARG;
  std::lock_guard guard(mutex_);
  mode_ = mode;
  return S_OK;
}

HRESULT Renderer::SetNumberOfStreams(uint32_t streams) {
  // Only checks the range 1 to 16; the number is not kept.
  return streams >= 1 && streams <= MAX_STREAMS ? S_OK : E_INVALIDARG;
}

HRESULT Renderer::AdviseSurfaceAllocator(DWORD_PTR userId, IVMRSurfaceAllocator9* allocator) {
  IVMRImagePresenter9* presenter = nullptr;
  if (allocator) {
    // The query hands over one presenter reference, which matches the allocator reference added
    // below. A null allocator skips both and so clears the stored pair.
    if (FAILED(allocator->QueryInterface(IID_IVMRImagePresenter9, reinterpret_cast<void**>(&presenter))))
      return E_NOINTERFACE;
    allocator->AddRef();
  }
  IVMRSurfaceAllocator9* oldAllocator;
  IVMRImagePresenter9* oldPresenter;
  {
    std::lock_guard guard(mutex_);
    // Renderless mode must be set first. On refusal the references just taken are given back and
    // the old pair stays in place.
    if (mode_ != VMR9Mode_Renderless) {
      if (allocator) allocator->Release();
      if (presenter) presenter->Release();
      return VFW_E_WRONG_STATE;
    }
    oldAllocator = allocator_;
    oldPresenter = presenter_;
    allocator_ = allocator;
    presenter_ = presenter;
    userId_ = userId;
  }
  // The old pair is released after the lock is dropped, since a final Release can run application
  // code that calls back here.
  if (oldPresenter) oldPresenter->Release();
  if (oldAllocator) oldAllocator->Release();
  return S_OK;
}

HRESULT Renderer::SetD3DDevice(Device* device, void*) {
  if (!device) return E_POINTER;
  // The new reference comes before the old one is dropped, so setting the same device again cannot
  // destroy it.
  device->AddRef();
  std::lock_guard guard(mutex_);
  SafeRelease(device_);
  device_ = device;
  return S_OK;
}

HRESULT Renderer::AllocateSurfaceHelper(VMR9AllocationInfo* info, uint32_t* count, Surface** surfaces) {
  if (!info || !count || !surfaces) return E_POINTER;
  if (*count == 0 || *count > MAX_BUFFERS || info->dwWidth == 0 || info->dwHeight == 0) return E_INVALIDARG;
  std::lock_guard guard(mutex_);
  if (!device_) return E_FAIL;
  for (uint32_t i = 0; i < *count; ++i) {
    Texture* texture = nullptr;
    HRESULT hr = device_->CreateTexture(info->dwWidth, info->dwHeight, 1, 0, info->Format, D3DPOOL_DEFAULT, &texture);
    Surface* surface = nullptr;
    if (SUCCEEDED(hr)) hr = texture->GetSurfaceLevel(0, &surface);
    if (FAILED(hr)) {
      SafeRelease(texture);
      for (uint32_t j = 0; j < i; ++j) SafeRelease(surfaces[j]);
      return hr;
    }
    // Pictures are written through the texture; until the first one the surface is black.
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
      // Pitch is the row length in bytes and may include padding, so whole rows are cleared: a
      // pitch of 2560 and 480 rows make 1,228,800 bytes.
      std::fill_n(static_cast<uint8_t*>(locked.pBits), static_cast<size_t>(locked.Pitch) * info->dwHeight, 0);
      texture->UnlockRect(0);
    }
    // Two references exist now: the one from GetSurfaceLevel goes to the caller, this one belongs
    // to made_ until Disconnect.
    surface->AddRef();
    made_[surface] = texture;
    surfaces[i] = surface;
  }
  return S_OK;
}

HRESULT Renderer::Connect(uint32_t width, uint32_t height) {
  IVMRSurfaceAllocator9* allocator;
  DWORD_PTR id;
  {
    std::lock_guard guard(mutex_);
    if (!allocator_) return E_FAIL;
    allocator = allocator_;
    allocator->AddRef();
    id = userId_;
  }
  VMR9AllocationInfo info{};
  info.dwWidth = width;
  info.dwHeight = height;
  info.Format = D3DFMT_X8R8G8B8;
  info.Pool = D3DPOOL_DEFAULT;
  info.MinBuffers = BUFFER_COUNT;
  info.szAspectRatio = SIZE{static_cast<int32_t>(width), static_cast<int32_t>(height)};
  info.szNativeSize = info.szAspectRatio;
  uint32_t count = BUFFER_COUNT;
  // Called without the lock: an allocator that uses AllocateSurfaceHelper comes back into this
  // object, and std::mutex cannot be locked twice by one thread. count may return changed, so the
  // loop below caps it at MAX_BUFFERS.
  HRESULT hr = allocator->InitializeDevice(id, &info, &count);
  std::vector<Surface*> got;
  for (uint32_t i = 0; SUCCEEDED(hr) && i < std::min(count, MAX_BUFFERS); ++i) {
    Surface* surface = nullptr;
    if (SUCCEEDED(allocator->GetSurface(id, i, 0, &surface)) && surface) got.push_back(surface);
  }
  // A surface that could not be fetched is left out; one is enough to go on, none is a failure.
  if (SUCCEEDED(hr) && got.empty()) hr = E_FAIL;
  if (FAILED(hr)) {
    for (Surface* s : got) s->Release();
    allocator->TerminateDevice(id);
  } else {
    std::lock_guard guard(mutex_);
    for (Surface* s : surfaces_) s->Release();
    surfaces_ = std::move(got);
    next_ = 0;
  }
  allocator->Release();
  return hr;
}

void Renderer::StartPresenting() { SetPresenting(true); }

void Renderer::StopPresenting() { SetPresenting(false); }

void Renderer::SetPresenting(bool on) {
  IVMRImagePresenter9* presenter;
  DWORD_PTR id;
  {
    std::lock_guard guard(mutex_);
    // The flag changes under the lock, so a repeated start or stop returns here and the presenter
    // hears only of real changes.
    if (!presenter_ || presenting_ == on) return;
    presenting_ = on;
    presenter = presenter_;
    presenter->AddRef();
    id = userId_;
  }
  if (on) {
    presenter->StartPresenting(id);
  } else {
    presenter->StopPresenting(id);
  }
  presenter->Release();
}

Texture* Renderer::TextureOf(Surface* surface) {
  // Reads made_, so the caller must hold mutex_. The texture comes back without an added
  // reference.
  auto it = made_.find(surface);
  return it == made_.end() ? nullptr : it->second;
}

void Renderer::Show(const Picture& picture, uint32_t width, uint32_t height) {
  IVMRImagePresenter9* presenter;
  Surface* surface;
  Texture* texture;
  DWORD_PTR id;
  {
    std::lock_guard guard(mutex_);
    if (!presenter_ || surfaces_.empty()) return;
    surface = surfaces_[next_];
    // Surfaces are used in turn: with two of them the index runs 0, 1, 0, 1.
    next_ = (next_ + 1) % surfaces_.size();
    texture = TextureOf(surface);
    presenter = presenter_;
    // These references keep the presenter and the surface alive after the lock is dropped, even if
    // Disconnect runs meanwhile.
    presenter->AddRef();
    surface->AddRef();
    id = userId_;
  }
  // A surface the allocator made some other way cannot be written: the picture is skipped.
  D3DSURFACE_DESC desc{};
  D3DLOCKED_RECT locked{};
  if (texture && SUCCEEDED(surface->GetDesc(&desc)) && desc.Format == D3DFMT_X8R8G8B8 &&
      SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
    // A picture larger than the surface is cropped at the right and bottom. Source rows still
    // advance by the full width: 640 pixels into a 512-wide surface copies 512 and skips 128 per
    // row.
    const uint32_t w = std::min(width, desc.Width);
    const uint32_t h = std::min(height, desc.Height);
    for (uint32_t y = 0; y < h; ++y)
      std::copy_n(picture.pixels.data() + static_cast<size_t>(y) * width, w,
                  reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch));
    texture->UnlockRect(0);
    VMR9PresentationInfo info{};
    info.lpSurf = surface;
    info.rtStart = picture.time;
    info.rtEnd = picture.time + picture.duration;
    info.szAspectRatio = SIZE{static_cast<int32_t>(width), static_cast<int32_t>(height)};
    info.rcSrc = info.rcDst = RECT{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    presenter->PresentImage(id, &info);
  }
  surface->Release();
  presenter->Release();
}

void Renderer::Disconnect() {
  // Must come first: SetPresenting does nothing once presenter_ is null.
  StopPresenting();
  IVMRSurfaceAllocator9* allocator;
  IVMRImagePresenter9* presenter;
  std::vector<Surface*> surfaces;
  std::map<Surface*, Texture*> made;
  Device* device;
  DWORD_PTR id;
  {
    std::lock_guard guard(mutex_);
    allocator = allocator_;
    presenter = presenter_;
    allocator_ = nullptr;
    presenter_ = nullptr;
    // Everything is moved out under the lock and released after it, so a second Disconnect finds
    // nothing left to release.
    surfaces.swap(surfaces_);
    made.swap(made_);
    device = device_;
    device_ = nullptr;
    id = userId_;
  }
  // The references from GetSurface go back before the allocator is told to end its device.
  for (Surface* s : surfaces) s->Release();
  if (allocator) allocator->TerminateDevice(id);
  for (auto& [surface, texture] : made) {
    surface->Release();
    texture->Release();
  }
  // The allocator may hold this renderer as its notify interface: let go of it last.
  if (presenter) presenter->Release();
  if (allocator) allocator->Release();
  if (device) device->Release();
}

Device* Renderer::TakeDevice() {
  std::lock_guard guard(mutex_);
  // The reference is added under the lock, so Disconnect cannot drop the device in between.
  if (device_) device_->AddRef();
  return device_;
}

}  // namespace plat::video
