/*
 * Answers Direct3D 9 questions about adapter, formats and capabilities on top of SDL video, and
 * builds the GlDevice that does the drawing. CreateGlDirect3D is the way in: it hands out an
 * object only if SDL video started, and CreateDevice then goes from a window to an OpenGL context
 * to an initialised GlDevice. Only adapter 0 is accepted. The free functions at the end take a
 * general Device and reach the GlDevice behind it by dynamic_cast.
 */
#include "platform/gfx/gl/GlDirect3D.h"

#include <SDL.h>

#include "platform/gfx/GlTesting.h"
#include "platform/gfx/gl/GlDevice.h"
#include "platform/window/NativeWindow.h"

namespace plat::gfx {

namespace {
int ownWindowWidth = 640;
int ownWindowHeight = 480;
}  // namespace

// SDL counts the starts of a subsystem, so started_ records whether this object owes the matching
// quit in the destructor.
GlDirect3D::GlDirect3D() { started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

GlDirect3D::~GlDirect3D() {
  if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

HRESULT GlDirect3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) {
  if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) return D3DERR_NOTAVAILABLE;
  // Desktop formats other than the two 16-bit ones are reported as X8R8G8B8, so the answer is
  // always a format that CheckDeviceType accepts.
  D3DFORMAT format = D3DFMT_X8R8G8B8;
  if (m.format == SDL_PIXELFORMAT_RGB565) format = D3DFMT_R5G6B5;
  else if (m.format == SDL_PIXELFORMAT_RGB555) format = D3DFMT_X1R5G5B5;
  *mode = D3DDISPLAYMODE{static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), static_cast<uint32_t>(m.refresh_rate), format};
  return S_OK;
}

HRESULT GlDirect3D::CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                    D3DFORMAT backBufferFormat, BOOL) {
  if (adapter != 0 || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF)) return D3DERR_INVALIDCALL;
  auto screenFormat = [](D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5; };
  // Both formats must be the same: R5G6B5 with R5G6B5 passes, R5G6B5 with X8R8G8B8 answers
  // D3DERR_NOTAVAILABLE.
  return screenFormat(adapterFormat) && adapterFormat == backBufferFormat ? S_OK : D3DERR_NOTAVAILABLE;
}

D3DCAPS9 GlDirect3D::Caps(uint32_t maxTextureSize) {
  // Zeroed first, so a capability not named below reads as absent.
  D3DCAPS9 c{};
  c.DeviceType = D3DDEVTYPE_HAL;
  c.Caps2 = D3DCAPS2_CANCALIBRATEGAMMA;
  c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
              D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
              D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
  c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                 D3DPRASTERCAPS_COLORPERSPECTIVE | D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_ZFOG;
  c.SrcBlendCaps = c.DestBlendCaps = 0x1FFF;
  c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_NONPOW2CONDITIONAL |
                  D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_PROJECTED;
  c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                         D3DPTADDRESSCAPS_INDEPENDENTUV;
  c.MaxTextureWidth = c.MaxTextureHeight = maxTextureSize;
  c.MaxVolumeExtent = 2048;
  c.MaxTextureRepeat = 8192;
  // A ratio equal to the largest side puts no further limit on shape: even a strip of
  // maxTextureSize by 1 is allowed.
  c.MaxTextureAspectRatio = maxTextureSize;
  c.MaxAnisotropy = 16;
  c.MaxVertexW = 1e10f;
  c.MaxPointSize = 256.0f;
  c.MaxPrimitiveCount = 0xFFFFF;
  c.MaxVertexIndex = 0xFFFFF;
  c.MaxStreams = 16;
  c.NumSimultaneousRTs = 1;
  return c;
}

// Needs no OpenGL context, so the largest texture side is a fixed 8192 and not a queried limit.
HRESULT GlDirect3D::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (adapter != 0 || type != D3DDEVTYPE_HAL || !caps) return D3DERR_INVALIDCALL;
  *caps = Caps(8192);
  return S_OK;
}

HRESULT GlDirect3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* window, uint32_t, D3DPRESENT_PARAMETERS* params,
                                 Device** device) {
  if (adapter != 0 || type != D3DDEVTYPE_HAL || !params || !device) return D3DERR_INVALIDCALL;
  std::shared_ptr<NativeWindow> native;
  SDL_Window* sdl = nullptr;
  bool own = false;
  if (window) {
    native = GetNativeWindow(static_cast<HWND>(window));
    if (!native) return D3DERR_INVALIDCALL;
    // The raw pointer is taken before native is moved into the GlDevice below.
    sdl = native->sdl;
  } else {
    // No game window: a hidden window of its own (tests, tools).
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // SDL picks the pixel format while creating the window, so the double-buffer attribute has to
    // be set before this call.
    sdl = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, ownWindowWidth, ownWindowHeight,
                           SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!sdl) return D3DERR_NOTAVAILABLE;
    own = true;
  }
  // SDL reads these attributes when it creates the context. GlFunctions loads fixed-function entry
  // points such as glClientActiveTexture, which a core profile does not have.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GLContext context = SDL_GL_CreateContext(sdl);
  if (!context) {
    // Only a window opened here is destroyed; one passed in by the caller stays as it was.
    if (own) SDL_DestroyWindow(sdl);
    return D3DERR_NOTAVAILABLE;
  }
  auto* made = new GlDevice(this, sdl, std::move(native), own, context);
  // From here on the GlDevice holds window and context, so a failure goes through Release, and
  // *device is written only on success.
  if (!made->Init(*params)) {
    made->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *device = made;
  return S_OK;
}

Direct3D* CreateGlDirect3D() {
  auto* d3d = new GlDirect3D();
  if (!d3d->Started()) {
    d3d->Release();
    return nullptr;
  }
  return d3d;
}

// Takes effect for the next CreateDevice call with a null window; a window already open keeps its
// size.
void SetOwnWindowSize(int width, int height) {
  ownWindowWidth = width;
  ownWindowHeight = height;
}

HRESULT ReadWindowPixels(Device* device, const RECT& rect, uint32_t* out) {
  auto* gl = dynamic_cast<GlDevice*>(device);
  return gl ? gl->ReadWindowPixels(rect, out) : D3DERR_INVALIDCALL;
}

// A null device or one of another kind gives 0, the same answer as a GlDevice that has drawn
// nothing.
uint64_t GlDrawCalls(Device* device) {
  auto* gl = dynamic_cast<GlDevice*>(device);
  return gl ? gl->GlDrawCalls() : 0;
}

}  // namespace plat::gfx
