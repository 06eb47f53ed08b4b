/*
 * Lends surfaces to the video mixing renderer and turns each picture it delivers into a game
 * frame. AdviseNotify has to run first, because InitializeDevice allocates through the interface
 * stored there; GetSurface then hands the surfaces out by index. PresentImage runs on the caller's
 * thread and drives CGraphic::Render from it. One lock covers the surface list and is held for the
 * whole of PresentImage, so another thread cannot release the surfaces in the middle of a copy.
 */
#include "graphics/CMediaAllocator.h"

#include <algorithm>
#include <mutex>

#include "core/Log.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"

using namespace plat;

namespace {

// The smallest power of two not below the size; 1 for sizes of 1 or less.
uint32_t RaiseToPowerOfTwo(uint32_t size) {
  // For 720 the value doubles from 1 up to 1024. The bound at 0x80000000 keeps the shift from
  // overflowing to 0, which would never end the loop.
  uint32_t p = 1;
  while (p < size && p < 0x80000000u) p <<= 1;
  return p;
}

}  // namespace

CMediaAllocator::CMediaAllocator(HRESULT* result, CGraphic* graphic_) : graphic(graphic_) {
  if (result) *result = S_OK;
}

CMediaAllocator::~CMediaAllocator() {
  ReleaseSurfaces();
  WriteLog("CMediaAllocator解放しました");
  surfaces.clear();
  SafeRelease(notify);
}

void CMediaAllocator::ReleaseSurfaces() {
  std::lock_guard guard(lock);
  for (Surface*& s : surfaces) SafeRelease(s);
}

HRESULT CMediaAllocator::QueryInterface(InterfaceId iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IVMRSurfaceAllocator9 || iid == IID_IUnknown) {
    *out = static_cast<IVMRSurfaceAllocator9*>(this);
  } else if (iid == IID_IVMRImagePresenter9) {
    *out = static_cast<IVMRImagePresenter9*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Both interfaces belong to one object and share one count; the caller owns the reference added
  // here.
  AddRef();
  return S_OK;
}

uint32_t CMediaAllocator::AddRef() { return static_cast<uint32_t>(++refCount); }

uint32_t CMediaAllocator::Release() {
  // The count goes into a local because no member may be read after the delete. It starts at 1,
  // which is the creator's reference.
  const int32_t left = --refCount;
  if (left == 0) delete this;
  return static_cast<uint32_t>(left);
}

HRESULT CMediaAllocator::InitializeDevice(DWORD_PTR, VMR9AllocationInfo* info, uint32_t* count) {
  if (!count) return E_POINTER;
  if (!notify) return E_FAIL;
  // This keeps the size before rounding. On a power-of-two card a 720x480 video gives videoRect
  // 720x480 and surfaceRect 1024x512, or 1024x1024 if textures must also be square.
  videoRect = RECT{0, 0, static_cast<int32_t>(info->dwWidth), static_cast<int32_t>(info->dwHeight)};

  D3DCAPS9 caps{};
  graphic->device->GetDeviceCaps(&caps);
  if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
    uint32_t width = RaiseToPowerOfTwo(info->dwWidth);
    uint32_t height = RaiseToPowerOfTwo(info->dwHeight);
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) width = height = width > height ? width : height;
    info->dwWidth = width;
    info->dwHeight = height;
  }
  surfaceRect = RECT{0, 0, static_cast<int32_t>(info->dwWidth), static_cast<int32_t>(info->dwHeight)};
  info->dwFlags |= VMR9AllocFlag_TextureSurface;

  ReleaseSurfaces();
  {
    std::lock_guard guard(lock);
    // The list needs its full length before the helper call, which writes the surface pointers
    // straight into it.
    surfaces.assign(*count, nullptr);
  }
  // No buffers asked for: there is nothing to allocate into.
  if (*count == 0) return E_INVALIDARG;

  const HRESULT hr = notify->AllocateSurfaceHelper(info, count, surfaces.data());
  if (FAILED(hr) && !(info->dwFlags & VMR9AllocFlag_3DRenderTarget)) {
    ReleaseSurfaces();
    return hr;
  }
  return S_OK;
}

HRESULT CMediaAllocator::TerminateDevice(DWORD_PTR) {
  ReleaseSurfaces();
  return S_OK;
}

// The caller gets a reference of its own and has to release it.
HRESULT CMediaAllocator::GetSurface(DWORD_PTR, uint32_t index, uint32_t, Surface** surface) {
  if (!surface) return E_POINTER;
  std::lock_guard guard(lock);
  if (surfaces.empty() || index >= surfaces.size()) return E_FAIL;
  if (!surfaces[index]) {
    WriteLog("GetSurfaceログ00");
    *surface = nullptr;
    return E_FAIL;
  }
  *surface = surfaces[index];
  (*surface)->AddRef();
  return S_OK;
}

HRESULT CMediaAllocator::AdviseNotify(IVMRSurfaceAllocatorNotify9* newNotify) {
  std::lock_guard guard(lock);
  Direct3D* d3d = nullptr;
  // Asking for the Direct3D object only tests that the device answers, so the reference is dropped
  // at once.
  if (!graphic->device || FAILED(graphic->device->GetDirect3D(&d3d))) return D3DERR_INVALIDCALL;
  d3d->Release();
  // Adding the new reference before releasing the old one keeps the object alive when the same
  // pointer is passed again.
  if (newNotify) newNotify->AddRef();
  SafeRelease(notify);
  notify = newNotify;
  if (!notify) return E_POINTER;
  return notify->SetD3DDevice(graphic->device, nullptr);
}

HRESULT CMediaAllocator::StartPresenting(DWORD_PTR) {
  std::lock_guard guard(lock);
  return graphic->device ? S_OK : E_FAIL;
}

HRESULT CMediaAllocator::StopPresenting(DWORD_PTR) { return S_OK; }

// Each path returns S_OK, so a picture that could not be copied is skipped without reporting an
// error to the renderer.
HRESULT CMediaAllocator::PresentImage(DWORD_PTR, VMR9PresentationInfo* info) {
  std::lock_guard guard(lock);
  CTextureBase* movie = graphic->textureSlots[TEX_MOVTEX].get();
  if (!movie) {
    WriteLogF("テクスチャオブジェクト%dのゲットに失敗しました", TEX_MOVTEX);
    return S_OK;
  }
  if (!movie->texture || !info || !info->lpSurf) return S_OK;
  Surface* level = nullptr;
  if (FAILED(movie->texture->GetSurfaceLevel(0, &level))) return S_OK;
  // A video larger than the movie texture shows its top-left part.
  D3DSURFACE_DESC desc{};
  level->GetDesc(&desc);
  // One rectangle serves as source and destination, so nothing is scaled: a 1280x720 surface and a
  // 1024x512 texture give a copy of 1024x512.
  RECT copy = surfaceRect;
  copy.right = std::min(copy.right, static_cast<int32_t>(desc.Width));
  copy.bottom = std::min(copy.bottom, static_cast<int32_t>(desc.Height));
  graphic->device->StretchRect(info->lpSurf, &copy, level, &copy, D3DTEXF_NONE);
  graphic->Render();
  level->Release();
  return S_OK;
}
