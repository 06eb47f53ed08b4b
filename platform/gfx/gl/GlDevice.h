#pragma once
// Inside the OpenGL device: the device over an OpenGL 2.1 compatibility context in an SDL window.
// The back buffer is a 640 x 480 framebuffer object whose contents stay valid after Present;
// Present scales it into the window, keeping the aspect. Consecutive draws with equal state are
// collected and reach OpenGL as one draw call.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/GlTesting.h"
#include "platform/gfx/Resources.h"
#include "platform/gfx/gl/GlFunctions.h"

struct SDL_Window;

namespace plat {
class NativeWindow;
}

namespace plat::gfx {

// The state the application sets, with the device's initial values.
struct DeviceState {
  uint32_t rs[D3DRS_COUNT];
  uint32_t tss[MAX_TEXTURE_STAGES][D3DTSS_COUNT];
  uint32_t ss[MAX_TEXTURE_STAGES][D3DSAMP_COUNT];
  TextureImpl* texture[MAX_TEXTURE_STAGES];
  D3DVIEWPORT9 viewport;
  void Reset(uint32_t width, uint32_t height);
};

struct BatchVertex {
  float x, y, z, w;
  uint8_t rgba[4];
  float u, v;
};

class GlDirect3D;

// One draw call as it reached OpenGL, kept by a capture: the states, target, format, transforms,
// light and material it was drawn with, and the pretransformed vertices as the batch held them or
// the transformed draw as the device was given it.
struct CapturedDraw {
  DeviceState state{};
  SurfaceImpl* target = nullptr;
  SurfaceImpl* depth = nullptr;
  bool transformed = false;
  GLenum mode = GL_TRIANGLES;
  std::vector<BatchVertex> vertices;
  // Transformed draws.
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  uint32_t count = 0, stride = 0, vertexCount = 0, fvf = 0;
  D3DFORMAT indexFormat = D3DFMT_UNKNOWN;
  std::vector<uint8_t> bytes, indices;
  D3DMATRIX world{}, view{}, projection{};
  D3DLIGHT9 light{};
  bool lightEnabled = false;
  D3DMATERIAL9 material{};
};

class GlDevice : public Device, public ResourceOwner {
 public:
  GlDevice(GlDirect3D* d3d, SDL_Window* window, std::shared_ptr<NativeWindow> native, bool ownWindow,
           void* context);
  ~GlDevice() override;
  // Makes the back buffer and applies the presentation parameters; false when OpenGL cannot.
  bool Init(const D3DPRESENT_PARAMETERS& params);

  HRESULT GetDirect3D(Direct3D** out) override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT Present() override;
  uint32_t GetAvailableTextureMem() override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z,
                uint32_t stencil) override;
  HRESULT GetRenderTarget(uint32_t index, Surface** surface) override;
  HRESULT SetRenderTarget(uint32_t index, Surface* surface) override;
  HRESULT GetDepthStencilSurface(Surface** surface) override;
  HRESULT SetDepthStencilSurface(Surface* surface) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
  HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override;
  HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
  HRESULT SetTexture(uint32_t stage, Texture* texture) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) override;
  HRESULT SetLight(uint32_t index, const D3DLIGHT9* light) override;
  HRESULT LightEnable(uint32_t index, BOOL enable) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override;
  HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) override;
  HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override;
  HRESULT GetFVF(uint32_t* fvf) override;
  HRESULT SetFVF(uint32_t fvf) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                          uint32_t stride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minVertexIndex, uint32_t numVertices,
                                 uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                 const void* vertices, uint32_t stride) override;
  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                        D3DPOOL pool, Texture** texture) override;
  HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample,
                                    uint32_t quality, BOOL discard, Surface** surface) override;
  HRESULT StretchRect(Surface* source, const RECT* sourceRect, Surface* dest, const RECT* destRect,
                      uint32_t filter) override;
  HRESULT ReadPixels(Surface* surface, const RECT& rect, uint32_t* out) override;

  void OnTextureGone(TextureImpl* texture) override;
  void OnSurfaceGone(SurfaceImpl* surface) override;

  // The picture Present would show, read from the window's frame before it is swapped.
  HRESULT ReadWindowPixels(const RECT& rect, uint32_t* out);
  // Draw calls that reached OpenGL since the device was made.
  uint64_t GlDrawCalls() const { return glDrawCalls_; }
  // Releases the context when the calling thread holds it outside a call.
  void LetGoOfContext();
  // Benchmarks (GlDeviceCapture.cpp): every draw call from BeginCapture to EndCapture is kept;
  // Replay sends a capture to OpenGL again and returns the draw calls it made.
  void BeginCapture();
  std::shared_ptr<CapturedFrame> EndCapture();
  uint64_t Replay(const CapturedFrame& frame);

 private:
  class GlLock;
  friend class GlLock;

  // Context and resources (GlDevice.cpp).
  void MakeCurrentHere();
  // Draws what is pending and lets go of the context on this thread.
  void ReleaseContext();
  void DeleteQueued();
  bool MakeBackBuffer(uint32_t width, uint32_t height, D3DFORMAT format);
  void ReleaseBackBuffer();
  // Drops the bound textures, targets and back buffer, and deletes what is queued for deletion.
  void ReleaseBoundResources();
  void ApplyPresentParams(const D3DPRESENT_PARAMETERS& params);
  void EnsureTexture(TextureImpl* texture);
  void EnsureRenderbuffer(SurfaceImpl* surface);
  GLuint FramebufferFor(TextureImpl* color, SurfaceImpl* depth);
  void BindTarget();
  // The window's size in pixels, and the back buffer scaled into it, keeping its aspect.
  void DrawableSize(int* width, int* height) const;
  void Compose();

  // State and drawing (GlDeviceDraw.cpp).
  void Flush();
  void DrawVertices(GLenum mode, const BatchVertex* vertices, size_t count);
  void ApplyState(bool transformed);
  void ApplyStage(uint32_t stage);
  void ApplySampler(uint32_t stage, TextureImpl* texture);
  void ApplyTransformed();
  // Vertices firstVertex to vertexEnd - 1 are the ones the primitives (or their indices) name.
  bool AppendBatch(D3DPRIMITIVETYPE type, uint32_t count, const uint8_t* vertices, uint32_t stride,
                   uint32_t firstVertex, uint32_t vertexEnd, const uint16_t* indices16, const uint32_t* indices32);
  HRESULT DrawTransformed(D3DPRIMITIVETYPE type, uint32_t count, const uint8_t* vertices, uint32_t stride,
                          uint32_t vertexCount, const void* indices, D3DFORMAT indexFormat);
  // Capture (GlDeviceCapture.cpp): the inputs of the next draw, taken and put back.
  CapturedDraw DrawInputs() const;
  void SetDrawInputs(const CapturedDraw& inputs);
  void CaptureBatch();
  void CaptureTransformed(D3DPRIMITIVETYPE type, uint32_t count, const uint8_t* vertices, uint32_t stride,
                          uint32_t vertexCount, const void* indices, D3DFORMAT indexFormat);
  template <class T>
  void ChangeState(T& slot, T value) {
    if (slot == value) return;
    Flush();
    slot = value;
    stateApplied_ = false;
  }

  GlDirect3D* d3d_;
  SDL_Window* window_;
  std::shared_ptr<NativeWindow> native_;
  bool ownWindow_;
  void* context_;
  GlFunctions gl_;

  std::recursive_mutex mutex_;
  int lockDepth_ = 0;
  std::thread::id currentThread_;
  std::atomic<int> waiters_{0};
  std::condition_variable_any released_;
  std::mutex queueMutex_;
  std::vector<GLuint> deadTextures_, deadRenderbuffers_;
  std::atomic<bool> deletesQueued_{false};

  D3DPRESENT_PARAMETERS params_{};
  TextureImpl* backTexture_ = nullptr;   // the back buffer, owned
  SurfaceImpl* backSurface_ = nullptr;   // level 0 of backTexture_, owned
  SurfaceImpl* autoDepth_ = nullptr;     // owned
  SurfaceImpl* target_ = nullptr;        // render target 0, one reference
  SurfaceImpl* depth_ = nullptr;         // depth buffer in use, one reference
  std::map<std::pair<GLuint, GLuint>, GLuint> framebuffers_;
  GLuint boundFramebuffer_ = 0;
  GLuint whiteTexture_ = 0;
  GLint maxTextureSize_ = 0;
  std::atomic<uint64_t> textureBytes_{0};

  DeviceState state_{};
  uint32_t fvf_ = 0;
  D3DMATRIX world_{}, view_{}, projection_{};
  D3DLIGHT9 light_{};
  bool lightEnabled_ = false;
  D3DMATERIAL9 material_{};

  // The pending batch of pretransformed primitives and the state it is drawn with.
  std::vector<BatchVertex> batch_;
  std::vector<BatchVertex> converted_;  // the vertices of one draw call, converted
  std::vector<float> fogCoords_;        // the fog coordinates of one transformed draw call
  std::vector<uint32_t> order_;         // the indices of one transformed strip or fan, in drawing order
  GLenum batchMode_ = GL_TRIANGLES;
  bool stateApplied_ = false;
  uint64_t glDrawCalls_ = 0;
  std::shared_ptr<CapturedFrame> capture_;
};

// Holds the device for one call and makes its context current on the calling thread.
class GlDevice::GlLock {
 public:
  explicit GlLock(GlDevice& d) : d_(d) {
    ++d_.waiters_;
    d_.mutex_.lock();
    // The context is current on another thread until that thread's call or frame ends.
    const std::thread::id self = std::this_thread::get_id();
    while (d_.currentThread_ != std::thread::id() && d_.currentThread_ != self) d_.released_.wait(d_.mutex_);
    --d_.waiters_;
    ++d_.lockDepth_;
    d_.MakeCurrentHere();
  }
  ~GlLock() {
    // Another thread waits for the context: finish what is pending and hand it over.
    if (--d_.lockDepth_ == 0 && d_.waiters_ > 0) d_.ReleaseContext();
    d_.mutex_.unlock();
  }
  GlLock(const GlLock&) = delete;
  GlLock& operator=(const GlLock&) = delete;

 private:
  GlDevice& d_;
};

}  // namespace plat::gfx
