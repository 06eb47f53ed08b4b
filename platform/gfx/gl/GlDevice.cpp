/*
 * Runs a Direct3D 9 style device on one OpenGL context that can move between threads. The back
 * buffer is an offscreen texture: drawing goes to a framebuffer built from the current target and
 * depth surface, and Compose scales the picture into the window when it is presented or read back.
 * Textures live in memory until EnsureTexture uploads them, and their OpenGL names are queued when
 * they die, to be deleted by a thread that holds the context. Calls that change targets or touch
 * pixels flush the pending batch first. Code that alters OpenGL behind the cached state must clear
 * stateApplied_ or set boundFramebuffer_ to ~0u.
 */
#include "platform/gfx/gl/GlDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/Image.h"
#include "platform/gfx/gl/GlDirect3D.h"
#include "platform/window/NativeWindow.h"

namespace plat::gfx {

namespace {

// 536,870,912 bytes: a fixed limit on the textures made by CreateTexture, not a figure asked from
// the driver.
constexpr uint64_t TEXTURE_MEMORY_BUDGET = 512ull << 20;

struct GlFormat {
  GLint internal;
  GLenum format, type;
};

// The _REV types go with GL_BGRA because Direct3D packs blue into the lowest bits and alpha into
// the highest. Formats without alpha get an RGB internal format, so sampling them gives alpha 1. A
// render target has 8 bits per channel whatever its format, and keeps alpha only for A8R8G8B8.
GlFormat GlFormatOf(D3DFORMAT f, bool renderTarget) {
  if (renderTarget) return f == D3DFMT_A8R8G8B8 ? GlFormat{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}
                                                : GlFormat{GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
  switch (f) {
    case D3DFMT_A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case D3DFMT_X8R8G8B8: return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
    case D3DFMT_A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case D3DFMT_R5G6B5: return {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case D3DFMT_A1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    default: return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};  // X1R5G5B5
  }
}

}  // namespace

// Clears the whole struct bytewise, so it must stay plain data, and then sets the defaults that
// are not zero. The texture pointers are wiped without a Release, so the references have to be
// dropped beforehand, as ReleaseBoundResources does.
void DeviceState::Reset(uint32_t width, uint32_t height) {
  std::memset(this, 0, sizeof *this);
  rs[D3DRS_ZENABLE] = D3DZB_TRUE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = 1;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
  rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[D3DRS_CLIPPING] = 1;
  rs[D3DRS_LIGHTING] = 1;
  rs[D3DRS_COLORVERTEX] = 1;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  // Render states are 32-bit words, so a float is stored as its bit pattern.
  rs[D3DRS_FOGEND] = 0x3F800000u;  // 1.0
  rs[D3DRS_FOGDENSITY] = 0x3F800000u;
  for (uint32_t s = 0; s < MAX_TEXTURE_STAGES; ++s) {
    // Stage 0 multiplies texture and current colour; later stages start disabled.
    tss[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    tss[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    tss[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
    tss[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    tss[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    tss[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    tss[s][D3DTSS_TEXCOORDINDEX] = s;
    ss[s][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    ss[s][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    ss[s][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    ss[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    ss[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
  }
  viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
}

GlDevice::GlDevice(GlDirect3D* d3d, SDL_Window* window, std::shared_ptr<NativeWindow> native, bool ownWindow,
                   void* context)
    : d3d_(d3d), window_(window), native_(std::move(native)), ownWindow_(ownWindow), context_(context) {
  d3d_->AddRef();
  // Takes the context to be current on the constructing thread, so MakeCurrentHere does not bind
  // it again there.
  currentThread_ = std::this_thread::get_id();
}

GlDevice::~GlDevice() {
  {
    // OpenGL names can be deleted only while the context is current, so all of them go inside this
    // scope. The context itself is destroyed after the lock has ended.
    GlLock lock(*this);
    // Pending draws are dropped, not flushed: nobody will see them.
    batch_.clear();
    // This also empties the delete queue, which the releases themselves may have filled.
    ReleaseBoundResources();
    for (auto& [key, name] : framebuffers_) gl_.DeleteFramebuffers(1, &name);
    framebuffers_.clear();
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    // Unbinds the context from this thread before it is deleted below.
    SDL_GL_MakeCurrent(window_, nullptr);
  }
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  // A window that was handed in stays open; its owner closes it.
  if (ownWindow_) SDL_DestroyWindow(window_);
  native_.reset();
  d3d_->Release();
}

// Binds the context if another thread, or none, had it last. The caches are then distrusted: ~0u
// equals no framebuffer name in use, so the next BindTarget binds for certain, and the drawing
// state is applied anew.
void GlDevice::MakeCurrentHere() {
  const std::thread::id self = std::this_thread::get_id();
  if (currentThread_ != self) {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    currentThread_ = self;
    stateApplied_ = false;
    boundFramebuffer_ = ~0u;
  }
  // Runs even when the thread has not changed, so names queued by other threads do not pile up.
  DeleteQueued();
}

// Call it only on the thread that holds the context. The batch must be drawn first because it
// needs the context, and glFlush sends the commands on before another thread takes over.
void GlDevice::ReleaseContext() {
  Flush();
  glFlush();
  SDL_GL_MakeCurrent(window_, nullptr);
  // The default id matches no running thread, so whichever thread comes next, this one included,
  // binds the context again.
  currentThread_ = std::thread::id();
  released_.notify_all();
}

void GlDevice::DeleteQueued() {
  // Testing the flag first spares the mutex on the usual call with nothing to delete. It is
  // cleared before the lists are taken, so a name added in between sets it again and is not
  // forgotten; at worst the next call finds both lists empty.
  if (!deletesQueued_.exchange(false)) return;
  std::vector<GLuint> textures, renderbuffers;
  {
    // Swapping keeps the lock short: the OpenGL calls below run without it, and other threads can
    // go on queueing.
    std::lock_guard guard(queueMutex_);
    textures.swap(deadTextures_);
    renderbuffers.swap(deadRenderbuffers_);
  }
  if (textures.empty() && renderbuffers.empty()) return;
  // Framebuffers go before the textures and renderbuffers they use. OpenGL may hand out a deleted
  // name again, and an old key would then match a new texture and return a framebuffer made for
  // the dead one.
  for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
    // A second name of 0 means no depth buffer, so it is not looked up.
    const bool dead = std::find(textures.begin(), textures.end(), it->first.first) != textures.end() ||
                      (it->first.second &&
                       std::find(renderbuffers.begin(), renderbuffers.end(), it->first.second) != renderbuffers.end());
    if (dead) {
      // Deleting the bound framebuffer makes OpenGL fall back to framebuffer 0, so the remembered
      // name no longer holds.
      if (boundFramebuffer_ == it->second) boundFramebuffer_ = ~0u;
      gl_.DeleteFramebuffers(1, &it->second);
      it = framebuffers_.erase(it);
    } else {
      ++it;
    }
  }
  if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  if (!renderbuffers.empty()) gl_.DeleteRenderbuffers(static_cast<GLsizei>(renderbuffers.size()), renderbuffers.data());
}

bool GlDevice::Init(const D3DPRESENT_PARAMETERS& params) {
  GlLock lock(*this);
  // The framebuffer functions used further down come from here, so nothing can be built if loading
  // fails.
  if (!gl_.Load()) return false;
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  const uint32_t white = 0xFFFFFFFFu;
  // Only level 0 exists. With OpenGL's default mipmap filter and level range the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
  // Pixel rows are handed over without padding. At the default alignment of 4, a row of three
  // 16-bit pixels would be taken as 8 bytes instead of 6.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  params_ = params;
  if (!MakeBackBuffer(params.BackBufferWidth, params.BackBufferHeight, params.BackBufferFormat)) return false;
  ApplyPresentParams(params);
  return true;
}

// Builds the colour texture and depth buffer, makes them the current target and resets all state.
// Old resources must have been released before, since the pointers are simply overwritten. False
// for an empty size or a framebuffer the driver refuses.
bool GlDevice::MakeBackBuffer(uint32_t width, uint32_t height, D3DFORMAT format) {
  if (width == 0 || height == 0) return false;
  // A format with no known pixel size falls back to 32 bits without alpha.
  if (FormatBytes(format) == 0) format = D3DFMT_X8R8G8B8;
  backTexture_ = new TextureImpl(this, width, height, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, false);
  backSurface_ = new SurfaceImpl(backTexture_);
  backTexture_->Release();  // the surface keeps it
  autoDepth_ = new SurfaceImpl(this, width, height, D3DFMT_D16, false);
  EnsureTexture(backTexture_);
  EnsureRenderbuffer(autoDepth_);
  // target_ and depth_ hold references of their own, apart from those of backSurface_ and
  // autoDepth_. Setting another target therefore does not destroy the back buffer.
  backSurface_->AddRef();
  target_ = backSurface_;
  autoDepth_->AddRef();
  depth_ = autoDepth_;
  state_.Reset(width, height);
  stateApplied_ = false;
  BindTarget();
  return gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Drops every reference the device holds on textures and surfaces. The batch must be flushed or
// cleared first, because its draws may still need them.
void GlDevice::ReleaseBoundResources() {
  for (uint32_t s = 0; s < MAX_TEXTURE_STAGES; ++s)
    if (state_.texture[s]) state_.texture[s]->Release();
  std::memset(state_.texture, 0, sizeof state_.texture);
  SafeRelease(target_);
  SafeRelease(depth_);
  ReleaseBackBuffer();
  DeleteQueued();
}

void GlDevice::ReleaseBackBuffer() {
  // backTexture_ holds no reference of its own; the surface keeps the texture alive. It is cleared
  // last because OnTextureGone compares with it to leave the back buffer out of the byte count.
  SafeRelease(backSurface_);
  SafeRelease(autoDepth_);
  backTexture_ = nullptr;
}

void GlDevice::ApplyPresentParams(const D3DPRESENT_PARAMETERS& params) {
  // Desktop fullscreen keeps the screen's resolution; Compose scales the back buffer to it. A
  // window the device owns is left as it is.
  if (!ownWindow_) SDL_SetWindowFullscreen(window_, params.Windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Some drivers have no swap control; the game paces itself anyway.
  SDL_GL_SetSwapInterval(params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}

// Brings the OpenGL copy up to date: creates it on first use and uploads the whole image again
// when the memory copy has changed. A render target gets storage only, since its pixels live in
// OpenGL. Needs the context, and may change the texture bound to the active unit.
void GlDevice::EnsureTexture(TextureImpl* t) {
  const bool rt = t->IsRenderTarget();
  const GlFormat f = GlFormatOf(t->format, rt);
  const bool fresh = t->glName == 0;
  if (fresh) {
    glGenTextures(1, &t->glName);
    glBindTexture(GL_TEXTURE_2D, t->glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    std::fill(std::begin(t->glParams), std::end(t->glParams), ~0u);
    if (rt) {
      glTexImage2D(GL_TEXTURE_2D, 0, f.internal, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height), 0,
                   f.format, f.type, nullptr);
      t->dirty = false;
    }
  }
  if (!rt && t->dirty) {
    // A fresh texture is still bound from its creation above.
    if (!fresh) glBindTexture(GL_TEXTURE_2D, t->glName);
    glTexImage2D(GL_TEXTURE_2D, 0, f.internal, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height), 0,
                 f.format, f.type, t->pixels.data());
    t->dirty = false;
  }
}

void GlDevice::EnsureRenderbuffer(SurfaceImpl* s) {
  // The storage is made once, as a surface keeps its size.
  if (s->glRenderbuffer) return;
  gl_.GenRenderbuffers(1, &s->glRenderbuffer);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, s->glRenderbuffer);
  gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(s->width),
                          static_cast<GLsizei>(s->height));
}

// Finds or makes the framebuffer for a colour and depth pair; the same texture with and without
// depth gives two entries. A new one is left bound and recorded in boundFramebuffer_, while a
// cached one is only returned, so callers must bind it themselves.
GLuint GlDevice::FramebufferFor(TextureImpl* color, SurfaceImpl* depth) {
  EnsureTexture(color);
  GLuint rb = 0;
  if (depth) {
    EnsureRenderbuffer(depth);
    rb = depth->glRenderbuffer;
  }
  const auto key = std::make_pair(color->glName, rb);
  auto it = framebuffers_.find(key);
  if (it != framebuffers_.end()) return it->second;
  GLuint fb = 0;
  gl_.GenFramebuffers(1, &fb);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, fb);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color->glName, 0);
  // Renderbuffer 0 attaches nothing, which is how a missing depth buffer is expressed.
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
  boundFramebuffer_ = fb;
  framebuffers_[key] = fb;
  return fb;
}

void GlDevice::BindTarget() {
  if (!target_ || !target_->texture) return;
  // A depth buffer smaller than the target cannot be attached with it.
  SurfaceImpl* depth = depth_ && depth_->width >= target_->width && depth_->height >= target_->height ? depth_ : nullptr;
  // Has to come before the comparison, since making a framebuffer changes boundFramebuffer_. With
  // a 640x480 depth buffer and a 1024x768 target, `depth` is null and drawing goes on without
  // depth.
  const GLuint fb = FramebufferFor(target_->texture, depth);
  if (boundFramebuffer_ != fb) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fb);
    boundFramebuffer_ = fb;
  }
}

// Gives the bytes back to the budget and queues the name instead of deleting it, because the last
// Release can come from a thread without the context. The subtraction is capped so that the
// unsigned counter cannot wrap below zero.
void GlDevice::OnTextureGone(TextureImpl* t) {
  if (t != backTexture_)
    textureBytes_ -= std::min<uint64_t>(textureBytes_, static_cast<uint64_t>(t->width) * t->height * FormatBytes(t->format));
  // A texture that was never drawn or read through OpenGL has no name to delete.
  if (!t->glName) return;
  std::lock_guard guard(queueMutex_);
  deadTextures_.push_back(t->glName);
  deletesQueued_ = true;
}

void GlDevice::OnSurfaceGone(SurfaceImpl* s) {
  // Only depth surfaces that were attached at some time have a renderbuffer; colour surfaces leave
  // here.
  if (!s->glRenderbuffer) return;
  std::lock_guard guard(queueMutex_);
  deadRenderbuffers_.push_back(s->glRenderbuffer);
  deletesQueued_ = true;
}

HRESULT GlDevice::GetDirect3D(Direct3D** out) {
  if (!out) return D3DERR_INVALIDCALL;
  d3d_->AddRef();
  *out = d3d_;
  return S_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  // Read once at Init: threads without the context may ask too.
  *caps = GlDirect3D::Caps(static_cast<uint32_t>(maxTextureSize_));
  return S_OK;
}

// This device is never reported as lost.
HRESULT GlDevice::TestCooperativeLevel() { return S_OK; }

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  // Pending draws use the old target and textures, so they must run before those are released.
  Flush();
  ReleaseBoundResources();
  params_ = *params;
  if (!MakeBackBuffer(params->BackBufferWidth, params->BackBufferHeight, params->BackBufferFormat))
    return D3DERR_INVALIDCALL;
  ApplyPresentParams(*params);
  return S_OK;
}

// Draws the back buffer into the window's framebuffer without showing it. Leaves framebuffer 0
// bound and the caches invalid, so callers have to call BindTarget afterwards.
void GlDevice::Compose() {
  Flush();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  const int bw = static_cast<int>(backTexture_->width), bh = static_cast<int>(backTexture_->height);
  // The largest picture of the back buffer's aspect that fits, centred.
  int dw = w, dh = w * bh / bw;
  // For a 640x480 back buffer in a 1920x1080 window, the full width would need a height of 1440.
  // That is too tall, so the height becomes 1080, the width 1080 * 640 / 480 = 1440, and x0 is
  // 240.
  if (dh > h) {
    dh = h;
    dw = h * bw / bh;
  }
  const int x0 = (w - dw) / 2, y0 = (h - dh) / 2;
  const GLuint source = FramebufferFor(backTexture_, nullptr);  // may bind it for both reading and drawing
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A scissor left over from drawing would cut off both the clear and the blit, and a colour mask
  // would limit the clear.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Bars beside or above the picture are black; a picture that fills the window covers it all.
  if (dw != w || dh != h) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
  // Row 0 of the back buffer is the top of the picture.
  gl_.BlitFramebuffer(0, 0, bw, bh, x0, y0 + dh, x0 + dw, y0, GL_COLOR_BUFFER_BIT,
                      dw == bw && dh == bh ? GL_NEAREST : GL_LINEAR);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  boundFramebuffer_ = ~0u;
  stateApplied_ = false;
}

HRESULT GlDevice::Present() {
  GlLock lock(*this);
  Compose();
  SDL_GL_SwapWindow(window_);
  // Compose left the window's framebuffer bound; the next draw must go to the target again.
  BindTarget();
  // The frame is done: let another thread take the context until the next call.
  if (waiters_ == 0) ReleaseContext();
  return S_OK;
}

// Reads what Present would show, bars included. It composes anew because the window's back buffer
// is undefined after a swap. `out` receives one 32-bit word per pixel, top row first.
HRESULT GlDevice::ReadWindowPixels(const RECT& r, uint32_t* out) {
  GlLock lock(*this);
  Compose();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left >= r.right || r.top >= r.bottom)
    return D3DERR_INVALIDCALL;
  // OpenGL counts window rows from the bottom, so they are read one by one in reverse: in a window
  // 600 high, row 0 of the result is OpenGL's row 599.
  const int rw = r.right - r.left;
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  for (int y = r.top; y < r.bottom; ++y)
    glReadPixels(r.left, h - 1 - y, rw, 1, GL_BGRA, GL_UNSIGNED_BYTE, out + static_cast<size_t>(y - r.top) * rw);
  BindTarget();
  return S_OK;
}

uint32_t GlDevice::GetAvailableTextureMem() {
  // Read once, so that the test and the subtraction see the same value even if another thread
  // frees a texture.
  const uint64_t used = textureBytes_;
  return static_cast<uint32_t>(used >= TEXTURE_MEMORY_BUDGET ? 0 : TEXTURE_MEMORY_BUDGET - used);
}

HRESULT GlDevice::BeginScene() { return S_OK; }

HRESULT GlDevice::EndScene() {
  GlLock lock(*this);
  // The batch is drawn here, but nothing is shown before Present.
  Flush();
  return S_OK;
}

// Clears the given rectangles, or the whole viewport when count is 0. OpenGL clears through the
// scissor, so each rectangle is cut to the viewport and cleared on its own.
HRESULT GlDevice::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z, uint32_t) {
  if (count != 0 && !rects) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  Flush();
  BindTarget();
  const D3DVIEWPORT9& v = state_.viewport;
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if ((flags & D3DCLEAR_ZBUFFER) && depth_) mask |= GL_DEPTH_BUFFER_BIT;
  // glClear obeys the write masks, while a Direct3D clear ignores them, so they are opened first.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  // The colour is 0xAARRGGBB: 0x80FF0000 becomes red 1.0 and alpha 128 / 255, about 0.5.
  glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
               static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
  glClearDepth(z);
  glEnable(GL_SCISSOR_TEST);
  auto clearRect = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // With a viewport at (100, 50) of 200x100, the rectangle (0, 0)-(150, 80) shrinks to (100,
    // 50)-(150, 80), a scissor of 50x30. One that lies outside is skipped. Rows need no flip,
    // since targets keep row 0 at the top.
    x1 = std::max<int32_t>(x1, static_cast<int32_t>(v.X));
    y1 = std::max<int32_t>(y1, static_cast<int32_t>(v.Y));
    x2 = std::min<int32_t>(x2, static_cast<int32_t>(v.X + v.Width));
    y2 = std::min<int32_t>(y2, static_cast<int32_t>(v.Y + v.Height));
    if (x1 >= x2 || y1 >= y2) return;
    glScissor(x1, y1, x2 - x1, y2 - y1);
    glClear(mask);
  };
  if (count == 0) {
    clearRect(0, 0, static_cast<int32_t>(v.X + v.Width), static_cast<int32_t>(v.Y + v.Height));
  } else {
    for (uint32_t i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  }
  // The masks and the scissor no longer match the cached state.
  stateApplied_ = false;
  return S_OK;
}

HRESULT GlDevice::GetRenderTarget(uint32_t index, Surface** out) {
  if (index != 0 || !out) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  if (!target_) return D3DERR_NOTAVAILABLE;
  // The caller gets a reference of its own and must release it.
  target_->AddRef();
  *out = target_;
  return S_OK;
}

HRESULT GlDevice::SetRenderTarget(uint32_t index, Surface* surface) {
  auto* s = static_cast<SurfaceImpl*>(surface);
  if (index != 0 || !s || !s->texture || !s->texture->IsRenderTarget()) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  Flush();
  // Taken before the old target is released, as both may be the same surface.
  s->AddRef();
  SafeRelease(target_);
  target_ = s;
  // As in Direct3D, a new target resets the viewport to its full size. The depth surface stays
  // set.
  state_.viewport = D3DVIEWPORT9{0, 0, s->width, s->height, 0.0f, 1.0f};
  stateApplied_ = false;
  BindTarget();
  return S_OK;
}

HRESULT GlDevice::GetDepthStencilSurface(Surface** out) {
  if (!out) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  if (!depth_) return D3DERR_NOTAVAILABLE;
  depth_->AddRef();
  *out = depth_;
  return S_OK;
}

HRESULT GlDevice::SetDepthStencilSurface(Surface* surface) {
  auto* s = static_cast<SurfaceImpl*>(surface);
  // A surface with a texture is a colour surface. Null is allowed and means drawing without depth.
  if (s && s->texture) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  Flush();
  if (s) s->AddRef();
  SafeRelease(depth_);
  depth_ = s;
  stateApplied_ = false;
  BindTarget();
  return S_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* v) {
  if (!v) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  *v = state_.viewport;
  return S_OK;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* v) {
  if (!v) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  // Setting the same viewport again must not break up the batch.
  if (std::memcmp(v, &state_.viewport, sizeof *v) != 0) {
    Flush();
    state_.viewport = *v;
    stateApplied_ = false;
  }
  return S_OK;
}

HRESULT GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                D3DPOOL pool, Texture** out) {
  // Levels 0 and 1 both give a single level; longer mipmap chains are refused.
  if (!out || width == 0 || height == 0 || width > 16384 || height > 16384 || levels > 1 ||
      FormatBytes(format) == 0 || ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT))
    return D3DERR_INVALIDCALL;
  const uint64_t bytes = static_cast<uint64_t>(width) * height * FormatBytes(format);
  // 1024x1024 at 4 bytes per pixel takes 4,194,304 bytes, so 128 such textures fill the budget.
  // OnTextureGone subtracts by the same formula, and the two must stay in step.
  if (textureBytes_ + bytes > TEXTURE_MEMORY_BUDGET) return D3DERR_OUTOFVIDEOMEMORY;
  // Made in memory only: the pixels reach OpenGL when the texture is first used, on the
  // thread that draws.
  std::lock_guard guard(mutex_);
  *out = new TextureImpl(this, width, height, usage, format, pool);
  textureBytes_ += bytes;
  return S_OK;
}

HRESULT GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t, uint32_t,
                                            BOOL, Surface** out) {
  if (!out || width == 0 || height == 0 || format != D3DFMT_D16) return D3DERR_INVALIDCALL;
  // The plain mutex is enough: the renderbuffer is made by EnsureRenderbuffer when the surface is
  // first attached.
  std::lock_guard guard(mutex_);
  *out = new SurfaceImpl(this, width, height, format);
  return S_OK;
}

// Copies in memory when the destination is an ordinary texture, and blits in OpenGL when it is a
// render target. Null rectangles mean the whole surface; empty ones or ones that reach outside are
// refused, not clipped.
HRESULT GlDevice::StretchRect(Surface* source, const RECT* sourceRect, Surface* dest, const RECT* destRect,
                              uint32_t filter) {
  auto* src = static_cast<SurfaceImpl*>(source);
  auto* dst = static_cast<SurfaceImpl*>(dest);
  if (!src || !dst || !src->texture || !dst->texture) return D3DERR_INVALIDCALL;
  const RECT sr = sourceRect ? *sourceRect : RECT{0, 0, static_cast<int32_t>(src->width), static_cast<int32_t>(src->height)};
  const RECT dr = destRect ? *destRect : RECT{0, 0, static_cast<int32_t>(dst->width), static_cast<int32_t>(dst->height)};
  auto inside = [](const RECT& r, const SurfaceImpl* s) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= static_cast<int32_t>(s->width) && r.bottom <= static_cast<int32_t>(s->height);
  };
  if (!inside(sr, src) || !inside(dr, dst)) return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  Flush();
  TextureImpl* st = src->texture;
  TextureImpl* dt = dst->texture;
  if (!dt->IsRenderTarget()) {
    // Into a texture in memory: only a copy of the same size.
    if (sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top) return D3DERR_INVALIDCALL;
    // Pixels of a render target are not brought back into memory here; ReadPixels does that.
    if (st->IsRenderTarget()) return D3DERR_INVALIDCALL;
    const uint32_t bytes = FormatBytes(dt->format);
    // Each row passes through 32-bit ARGB, so the two formats may differ.
    std::vector<uint32_t> row(static_cast<size_t>(sr.right - sr.left));
    for (int32_t y = 0; y < sr.bottom - sr.top; ++y) {
      for (int32_t x = 0; x < sr.right - sr.left; ++x)
        row[static_cast<size_t>(x)] = PixelToArgb(
            st->pixels.data() + static_cast<size_t>(sr.top + y) * st->Pitch() + (sr.left + x) * FormatBytes(st->format),
            st->format);
      ConvertPixels(row.data(), static_cast<uint32_t>(row.size()), 1, dt->format, false,
                    dt->pixels.data() + static_cast<size_t>(dr.top + y) * dt->Pitch() + dr.left * bytes);
    }
    // Makes the next EnsureTexture upload the changed pixels.
    dt->dirty = true;
    return S_OK;
  }
  if (!st->IsRenderTarget()) {
    EnsureTexture(st);
  }
  EnsureTexture(dt);
  GLuint readFb = 0;
  GLuint tmp = 0;
  if (st->IsRenderTarget()) {
    readFb = FramebufferFor(st, nullptr);
  } else {
    // An ordinary texture is seldom a source, so its framebuffer is temporary and stays out of the
    // cache.
    gl_.GenFramebuffers(1, &tmp);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, tmp);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, st->glName, 0);
    readFb = tmp;
  }
  // Must come before the two binds below: making a framebuffer binds it for reading and drawing
  // alike and would undo them.
  const GLuint drawFb = FramebufferFor(dt, nullptr);
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, readFb);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFb);
  glDisable(GL_SCISSOR_TEST);
  gl_.BlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
                      GL_COLOR_BUFFER_BIT, filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  if (tmp) gl_.DeleteFramebuffers(1, &tmp);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  boundFramebuffer_ = ~0u;
  stateApplied_ = false;
  BindTarget();
  return S_OK;
}

// Fills `out` with ARGB words, top row first, (right - left) * (bottom - top) of them. An ordinary
// texture is read from its memory copy, a render target from OpenGL.
HRESULT GlDevice::ReadPixels(Surface* surface, const RECT& r, uint32_t* out) {
  auto* s = static_cast<SurfaceImpl*>(surface);
  if (!s || !s->texture || !out || r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
      r.right > static_cast<int32_t>(s->width) || r.bottom > static_cast<int32_t>(s->height))
    return D3DERR_INVALIDCALL;
  GlLock lock(*this);
  Flush();
  TextureImpl* t = s->texture;
  const int32_t w = r.right - r.left;
  if (!t->IsRenderTarget()) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        *out++ = PixelToArgb(t->pixels.data() + static_cast<size_t>(y) * t->Pitch() + x * FormatBytes(t->format), t->format);
    return S_OK;
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, FramebufferFor(t, nullptr));
  // Forces BindTarget below to bind the drawing target again.
  boundFramebuffer_ = ~0u;
  glReadPixels(r.left, r.top, w, r.bottom - r.top, GL_BGRA, GL_UNSIGNED_BYTE, out);
  // Such targets store no alpha, so the pixels are made opaque: 0x00123456 becomes 0xFF123456.
  if (t->format != D3DFMT_A8R8G8B8)
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(r.bottom - r.top); ++i) out[i] |= 0xFF000000u;
  BindTarget();
  return S_OK;
}

}  // namespace plat::gfx
