/*
 * Implements Direct3D and Device without drawing: calls are turned into text such as
 * "BeginScene()", logged in a shared GfxRecorder and answered with the result set there for them.
 * CreateRecordingDirect3D makes the root object, and its CreateDevice makes a device that uses the
 * same recorder and holds a reference to the root. Results must be set on the recorder before the
 * calls that are to receive them. The device keeps its targets, viewport and state values so that
 * its getters can answer. The recorder's mutex guards the log and the results; the state values
 * have a mutex of their own.
 */
#include "platform/gfx/Recording.h"

#include <cstdio>
#include <initializer_list>

#include "platform/gfx/Image.h"
#include "platform/gfx/Resources.h"

namespace plat {

namespace {

// Joins values with commas and no spaces, so {0, 1, 21} gives "0,1,21". The text is also what a
// full-call key must match, so a change of format here breaks such keys. An empty list gives an
// empty string.
std::string Args(std::initializer_list<long long> values) {
  std::string s;
  for (long long v : values) {
    if (!s.empty()) s += ',';
    s += std::to_string(v);
  }
  return s;
}

// %g drops trailing zeros and keeps six significant digits: 1.0f gives "1" and 0.5f gives "0.5".
std::string Float(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}

class RecordingDevice;

class RecordingDirect3D : public Direct3D {
 public:
  // The body must use the member, because r has already been moved from.
  explicit RecordingDirect3D(std::shared_ptr<GfxRecorder> r) : recorder(std::move(r)) { recorder->Record("Direct3DCreate9", ""); }

  HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override {
    const HRESULT hr = recorder->Record("GetAdapterDisplayMode", Args({adapter}));
    // Output is written only on success; after a set failure the caller's structure is untouched.
    if (SUCCEEDED(hr)) *mode = recorder->displayMode;
    return hr;
  }
  HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                          BOOL windowed) override {
    return recorder->Record("CheckDeviceType", Args({adapter, type, adapterFormat, backBufferFormat, windowed}));
  }
  HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    // Logged with a prefix to tell it from the device's own GetDeviceCaps, so a result can be set
    // for either one alone.
    const HRESULT hr = recorder->Record("Direct3D::GetDeviceCaps", Args({adapter, type}));
    if (SUCCEEDED(hr)) *caps = recorder->caps;
    return hr;
  }
  HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* window, uint32_t flags,
                       D3DPRESENT_PARAMETERS* params, Device** device) override;

  std::shared_ptr<GfxRecorder> recorder;
};

// Owns one reference each to the root object, the back buffer and the depth surface, and one to
// the render target while one is set. It is also the owner handed to the textures and surfaces it
// creates.
class RecordingDevice : public Device, public gfx::ResourceOwner {
 public:
  RecordingDevice(RecordingDirect3D* d3d_, const D3DPRESENT_PARAMETERS& params)
      : d3d(d3d_), recorder(d3d_->recorder) {
    // Keeps the root object alive for as long as the device; the destructor gives this reference
    // back last.
    d3d->AddRef();
    MakeTargets(params);
  }
  ~RecordingDevice() override {
    SafeRelease(renderTarget);
    SafeRelease(backBuffer);
    SafeRelease(depth);
    d3d->Release();
  }

  void OnTextureGone(gfx::TextureImpl*) override {}
  void OnSurfaceGone(gfx::SurfaceImpl*) override {}

  HRESULT GetDirect3D(Direct3D** out) override {
    // The reference added here belongs to the caller, who must release it. The call is not logged.
    d3d->AddRef();
    *out = d3d;
    return S_OK;
  }
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
    const HRESULT hr = recorder->Record("GetDeviceCaps", "");
    if (SUCCEEDED(hr)) *caps = recorder->caps;
    return hr;
  }
  HRESULT TestCooperativeLevel() override { return recorder->Record("TestCooperativeLevel", ""); }
  HRESULT Reset(D3DPRESENT_PARAMETERS* p) override {
    const HRESULT hr = recorder->Record(
        "Reset", Args({p->BackBufferWidth, p->BackBufferHeight, p->BackBufferFormat, p->Windowed,
                       static_cast<long long>(p->PresentationInterval)}));
    // Only a successful reset replaces the targets. It also drops a render target that was set and
    // restores the full viewport, while the remembered states stay as they were. After a failure
    // everything remains in place.
    if (SUCCEEDED(hr)) {
      SafeRelease(renderTarget);
      SafeRelease(backBuffer);
      SafeRelease(depth);
      MakeTargets(*p);
    }
    return hr;
  }
  HRESULT Present() override { return recorder->Record("Present", ""); }
  uint32_t GetAvailableTextureMem() override {
    // This method returns a size, not an HRESULT, so a failure set for it has no effect beyond
    // being used up.
    recorder->Record("GetAvailableTextureMem", "");
    return recorder->availableTextureMem;
  }
  HRESULT BeginScene() override { return recorder->Record("BeginScene", ""); }
  HRESULT EndScene() override { return recorder->Record("EndScene", ""); }
  HRESULT Clear(uint32_t count, const D3DRECT*, uint32_t flags, D3DCOLOR color, float z, uint32_t stencil) override {
    // The floats go through Float and not Args, which takes integers only. A count of 0, flags 3,
    // colour 0, depth 1 and stencil 0 is logged as "Clear(0,3,0,1,0)".
    return recorder->Record("Clear", Args({count, flags, color}) + "," + Float(z) + "," + std::to_string(stencil));
  }
  HRESULT GetRenderTarget(uint32_t index, Surface** out) override {
    const HRESULT hr = recorder->Record("GetRenderTarget", Args({index}));
    if (FAILED(hr)) return hr;
    // With no target set, index 0 gives the back buffer. Other indices are logged as well but
    // answer D3DERR_NOTAVAILABLE.
    Surface* s = index == 0 ? (renderTarget ? renderTarget : backBuffer) : nullptr;
    if (!s) return D3DERR_NOTAVAILABLE;
    s->AddRef();
    *out = s;
    return hr;
  }
  HRESULT SetRenderTarget(uint32_t index, Surface* s) override {
    const HRESULT hr = recorder->Record("SetRenderTarget", Args({index}));
    if (SUCCEEDED(hr) && index == 0) {
      // The new surface is referenced before the old one is released, because both may be the same
      // object and the release could otherwise destroy it. A null surface brings back the back
      // buffer as target.
      if (s) s->AddRef();
      SafeRelease(renderTarget);
      renderTarget = s;
    }
    return hr;
  }
  HRESULT GetDepthStencilSurface(Surface** out) override {
    const HRESULT hr = recorder->Record("GetDepthStencilSurface", "");
    if (FAILED(hr)) return hr;
    // SetDepthStencilSurface only logs, so this is the surface made with the device or by its last
    // successful reset.
    depth->AddRef();
    *out = depth;
    return hr;
  }
  HRESULT SetDepthStencilSurface(Surface*) override { return recorder->Record("SetDepthStencilSurface", ""); }
  HRESULT GetViewport(D3DVIEWPORT9* v) override {
    const HRESULT hr = recorder->Record("GetViewport", "");
    if (SUCCEEDED(hr)) *v = viewport;
    return hr;
  }
  HRESULT SetViewport(const D3DVIEWPORT9* v) override {
    const HRESULT hr =
        recorder->Record("SetViewport", Args({v->X, v->Y, v->Width, v->Height}) + "," + Float(v->MinZ) + "," +
                                            Float(v->MaxZ));
    // A refused viewport is not kept, so GetViewport goes on returning the last accepted one.
    if (SUCCEEDED(hr)) viewport = *v;
    return hr;
  }
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override {
    // Stored before the result is known, so GetRenderState returns this value even when the call
    // answers with a set failure. The stage, sampler and vertex format setters work in the same
    // order.
    Remember(Key(0, 0, state), value);
    return recorder->Record("SetRenderState", Args({state, value}));
  }
  HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override {
    Remember(Key(1, stage, type), value);
    return recorder->Record("SetTextureStageState", Args({stage, type, value}));
  }
  HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override {
    Remember(Key(2, sampler, type), value);
    return recorder->Record("SetSamplerState", Args({sampler, type, value}));
  }
  // The getters answer from the values set so far (0 for a state never set) and are not logged.
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override { return Shadowed(Key(0, 0, state), value); }
  HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) override {
    return Shadowed(Key(1, stage, type), value);
  }
  HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override {
    return Shadowed(Key(2, sampler, type), value);
  }
  HRESULT GetFVF(uint32_t* value) override { return Shadowed(Key(3, 0, 0), value); }
  HRESULT SetTexture(uint32_t stage, Texture* t) override {
    // The texture is logged as 1 or 0 for set or null, since an address would differ from run to
    // run.
    return recorder->Record("SetTexture", Args({stage, t ? 1 : 0}));
  }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX*) override {
    return recorder->Record("SetTransform", Args({type}));
  }
  HRESULT SetLight(uint32_t index, const D3DLIGHT9* l) override {
    // The light is read before any result is looked up, so l must not be null even for a call set
    // to fail.
    return recorder->Record("SetLight", Args({index, l->Type}) + "," + Float(l->Diffuse.r) + "," + Float(l->Diffuse.g) +
                                            "," + Float(l->Diffuse.b) + "," + Float(l->Diffuse.a) + "," +
                                            Float(l->Range) + "," + Float(l->Direction.x) + "," +
                                            Float(l->Direction.y) + "," + Float(l->Direction.z));
  }
  HRESULT LightEnable(uint32_t index, BOOL enable) override {
    return recorder->Record("LightEnable", Args({index, enable}));
  }
  HRESULT SetMaterial(const D3DMATERIAL9*) override { return recorder->Record("SetMaterial", ""); }
  HRESULT SetFVF(uint32_t fvf) override {
    Remember(Key(3, 0, 0), fvf);
    return recorder->Record("SetFVF", Args({fvf}));
  }
  // Only the counts and the stride are logged; the vertices are neither read nor kept.
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void*, uint32_t stride) override {
    return recorder->Record("DrawPrimitiveUP", Args({type, count, stride}));
  }
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices, uint32_t count,
                                 const void*, D3DFORMAT indexFormat, const void*, uint32_t stride) override {
    return recorder->Record("DrawIndexedPrimitiveUP",
                            Args({type, minIndex, numVertices, count, indexFormat, stride}));
  }
  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                        D3DPOOL pool, Texture** out) override {
    const HRESULT hr = recorder->Record("CreateTexture", Args({width, height, levels, usage, format, pool}));
    if (FAILED(hr)) return hr;
    // Checked after logging, so a call with bad arguments still shows in the log and uses up a
    // queued result. The level count is logged but plays no part in the texture created.
    if (!out || width == 0 || height == 0 || FormatBytes(format) == 0) return D3DERR_INVALIDCALL;
    *out = new gfx::TextureImpl(this, width, height, usage, format, pool);
    return hr;
  }
  HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample,
                                    uint32_t quality, BOOL discard, Surface** out) override {
    const HRESULT hr = recorder->Record("CreateDepthStencilSurface",
                                        Args({width, height, format, multiSample, quality, discard}));
    if (FAILED(hr)) return hr;
    *out = new gfx::SurfaceImpl(this, width, height, format);
    return hr;
  }
  HRESULT StretchRect(Surface*, const RECT*, Surface*, const RECT*, uint32_t filter) override {
    return recorder->Record("StretchRect", Args({filter}));
  }
  // Fills out row by row without padding, so it must hold (right - left) * (bottom - top) words.
  // The rectangle is not clipped and must lie within the surface; an empty one writes nothing.
  HRESULT ReadPixels(Surface* surface, const RECT& r, uint32_t* out) override {
    const HRESULT hr = recorder->Record("ReadPixels", Args({r.left, r.top, r.right, r.bottom}));
    if (FAILED(hr)) return hr;
    // The cast is unchecked: the surface must be a SurfaceImpl, as those made by this device are.
    auto* s = static_cast<gfx::SurfaceImpl*>(surface);
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) {
        uint32_t v = 0;
        // A surface without a texture, or whose texture has no pixel bytes, reads as zeros.
        if (s->texture && !s->texture->pixels.empty())
          v = gfx::PixelToArgb(s->texture->pixels.data() + static_cast<size_t>(y) * s->texture->Pitch() +
                                   x * FormatBytes(s->format),
                               s->format);
        *out++ = v;
      }
    return hr;
  }

 private:
  // Overwrites backBuffer and depth without releasing them, so Reset releases the old ones first;
  // in the constructor they are still null.
  void MakeTargets(const D3DPRESENT_PARAMETERS& p) {
    // A back buffer format for which FormatBytes gives 0 is replaced by X8R8G8B8.
    const D3DFORMAT format = FormatBytes(p.BackBufferFormat) ? p.BackBufferFormat : D3DFMT_X8R8G8B8;
    auto* texture = new gfx::TextureImpl(this, p.BackBufferWidth, p.BackBufferHeight, D3DUSAGE_RENDERTARGET, format,
                                         D3DPOOL_DEFAULT, false);
    backBuffer = new gfx::SurfaceImpl(texture);
    // Gives up the reference from creation; from here on the device reaches the texture only
    // through backBuffer.
    texture->Release();
    depth = new gfx::SurfaceImpl(this, p.BackBufferWidth, p.BackBufferHeight, D3DFMT_D16, false);
    viewport = D3DVIEWPORT9{0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
  }

  // Packs three numbers into one map key: Key(1, 2, 3) is 0x0001000200000003. Kind 0 is render
  // states, 1 texture stages, 2 samplers and 3 the vertex format. The index must stay below 65536
  // or it would run into the kind.
  static uint64_t Key(uint32_t kind, uint32_t index, uint32_t type) {
    return static_cast<uint64_t>(kind) << 48 | static_cast<uint64_t>(index) << 32 | type;
  }
  void Remember(uint64_t key, uint32_t value) {
    // Released before the setter calls Record, so this lock and the recorder's are not held
    // together.
    std::lock_guard guard(shadowMutex);
    shadow[key] = value;
  }
  HRESULT Shadowed(uint64_t key, uint32_t* value) {
    if (!value) return D3DERR_INVALIDCALL;
    std::lock_guard guard(shadowMutex);
    const auto found = shadow.find(key);
    *value = found == shadow.end() ? 0 : found->second;
    return S_OK;
  }

  // A plain pointer whose reference is counted by hand: added in the constructor, released in the
  // destructor.
  RecordingDirect3D* d3d;
  std::shared_ptr<GfxRecorder> recorder;
  std::mutex shadowMutex;
  std::map<uint64_t, uint32_t> shadow;  // values set: render, stage, sampler states and the vertex format
  Surface* backBuffer = nullptr;
  // Null while the back buffer is the target.
  Surface* renderTarget = nullptr;
  Surface* depth = nullptr;
  D3DVIEWPORT9 viewport{};
};

// Defined after RecordingDevice because it needs the complete type. The window is ignored, and
// after a set failure neither params nor device is touched.
HRESULT RecordingDirect3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, void*, uint32_t flags,
                                        D3DPRESENT_PARAMETERS* params, Device** device) {
  const HRESULT hr = recorder->Record("CreateDevice", Args({adapter, type, flags}));
  if (SUCCEEDED(hr)) *device = new RecordingDevice(this, *params);
  return hr;
}

}  // namespace

// Default answers of the pretended adapter. They are read anew at each query, so values changed
// later show up in the next one. The texture memory is 256 << 20 = 268435456 bytes.
GfxRecorder::GfxRecorder() {
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxVertexIndex = 0xFFFFF;
  caps.MaxStreams = 16;
  caps.NumSimultaneousRTs = 1;
  caps.MaxVertexW = 1e10f;
  caps.MaxPointSize = 256.0f;
  displayMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
  availableTextureMem = 256u << 20;
}

// Returns a copy made under the lock, so the caller can walk it while more calls are logged.
std::vector<std::string> GfxRecorder::Calls() const {
  std::lock_guard guard(mutex_);
  return calls_;
}

// Compares plain text from the start of each entry: "SetTexture" also finds
// "SetTextureStageState(...)", while "SetTexture(" finds only the former. An empty prefix returns
// the whole log.
std::vector<std::string> GfxRecorder::CallsStartingWith(const std::string& prefix) const {
  std::lock_guard guard(mutex_);
  std::vector<std::string> out;
  for (const std::string& c : calls_)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

void GfxRecorder::ClearCalls() {
  std::lock_guard guard(mutex_);
  calls_.clear();
}

// The key is a bare name or the full logged text with arguments. A negative count sets a lasting
// result, replacing an earlier one for that key; otherwise that many copies join the end of the
// key's queue, and 0 adds none.
void GfxRecorder::Fail(const std::string& key, HRESULT hr, int times) {
  std::lock_guard guard(mutex_);
  if (times < 0) {
    always_[key] = hr;
  } else {
    auto& q = queued_[key];
    q.insert(q.end(), static_cast<size_t>(times), hr);
  }
}

// Adds to what is already queued. S_OK entries let calls through, so {S_OK, S_OK, error} makes the
// third matching call fail.
void GfxRecorder::Sequence(const std::string& key, std::vector<HRESULT> results) {
  std::lock_guard guard(mutex_);
  auto& q = queued_[key];
  q.insert(q.end(), results.begin(), results.end());
}

// Drops queued and lasting results alike but leaves the log, which ClearCalls empties.
void GfxRecorder::ClearFailures() {
  std::lock_guard guard(mutex_);
  queued_.clear();
  always_.clear();
}

// Expects mutex_ to be held by the caller. Queued results come first and are used up one by one;
// the lasting one applies once the queue is empty. The found flag tells a queued S_OK from having
// no entry at all.
HRESULT GfxRecorder::Take(const std::string& key, bool& found) {
  auto q = queued_.find(key);
  // A used-up queue stays in the map, so finding the key is not enough.
  if (q != queued_.end() && !q->second.empty()) {
    const HRESULT hr = q->second.front();
    q->second.erase(q->second.begin());
    found = true;
    return hr;
  }
  auto a = always_.find(key);
  if (a != always_.end()) {
    found = true;
    return a->second;
  }
  found = false;
  return S_OK;
}

HRESULT GfxRecorder::Record(const std::string& name, const std::string& args) {
  std::lock_guard guard(mutex_);
  const std::string text = name + "(" + args + ")";
  // Logged before the result is looked up, so failing calls appear too.
  calls_.push_back(text);
  bool found = false;
  // The full text goes before the bare name. With one failure queued for "SetFVF(2)" and one for
  // "SetFVF", the first SetFVF(2) call takes the former and the next SetFVF call the latter. An
  // S_OK found for the full text also ends the search.
  HRESULT hr = Take(text, found);
  if (!found) hr = Take(name, found);
  return hr;
}

// The recorder is shared, so a caller that keeps its own pointer can still read the log after the
// object is gone.
Direct3D* CreateRecordingDirect3D(std::shared_ptr<GfxRecorder> recorder) {
  return new RecordingDirect3D(std::move(recorder));
}

}  // namespace plat
