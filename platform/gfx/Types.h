/*
 * Defines the result codes, constants and plain structs that callers and device implementations
 * exchange, with Direct3D 9 numbering. A result carries failure in its sign, and a format gives
 * its pixel size through FormatBytes, from which textures derive their pitch and buffer size.
 * Usage, creation, clear, vertex-format and capability constants are bits to be combined with |,
 * while states, operations and filters are plain numbers to be compared whole. The structs own
 * nothing: their pointers refer to memory or windows kept elsewhere.
 */
#pragma once
// Value types and constants of the graphics device, numbered as the game's data and logs expect.
#include <cstdint>

#include "platform/window/Window.h"

namespace plat {

using HRESULT = int32_t;
using D3DCOLOR = uint32_t;  // 0xAARRGGBB
using D3DFORMAT = uint32_t;
using BOOL = int32_t;

// Keeps the bit pattern while changing the type, so codes with the top bit set come out negative:
// 0x88760868 becomes -2005530520.
constexpr HRESULT MakeHresult(uint32_t v) { return static_cast<HRESULT>(v); }
// Tests only the sign, so a positive code such as S_FALSE is not a failure.
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

constexpr HRESULT S_OK = 0;
// Passes SUCCEEDED yet differs from S_OK, so a check written as hr == S_OK treats it differently
// from one using SUCCEEDED.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = MakeHresult(0x80004005u);
constexpr HRESULT E_POINTER = MakeHresult(0x80004003u);
constexpr HRESULT E_NOINTERFACE = MakeHresult(0x80004002u);
constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000Eu);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHresult(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154u);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeHresult(0x88760827u);
// A lost device cannot be reset yet; D3DERR_DEVICENOTRESET below means that it can be. Code that
// restores a device has to tell the two apart.
constexpr HRESULT D3DERR_DEVICELOST = MakeHresult(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeHresult(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeHresult(0x8876086Au);
// Textures and surfaces return this for a null output pointer, a level other than 0, or a lock or
// unlock out of turn.
constexpr HRESULT D3DERR_INVALIDCALL = MakeHresult(0x8876086Cu);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeHresult(0x8876017Cu);
constexpr HRESULT D3DXERR_INVALIDDATA = MakeHresult(0x88760B59u);

constexpr uint32_t D3D_SDK_VERSION = 31;
constexpr uint32_t D3DADAPTER_DEFAULT = 0;

// Formats.
constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
// FormatBytes returns 0 for this format, so it has no usable pitch for an in-memory texture.
constexpr D3DFORMAT D3DFMT_R8G8B8 = 20;
constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
// FormatBytes tests 23 to 26 as one range. Another format numbered inside it would be taken as two
// bytes a pixel.
constexpr D3DFORMAT D3DFMT_R5G6B5 = 23;
constexpr D3DFORMAT D3DFMT_X1R5G5B5 = 24;
constexpr D3DFORMAT D3DFMT_A1R5G5B5 = 25;
constexpr D3DFORMAT D3DFMT_A4R4G4B4 = 26;
constexpr D3DFORMAT D3DFMT_D16 = 80;
constexpr D3DFORMAT D3DFMT_INDEX16 = 101;
constexpr D3DFORMAT D3DFMT_INDEX32 = 102;
// Bytes per pixel of a colour format (2 or 4), 0 for any other.
constexpr uint32_t FormatBytes(D3DFORMAT f) {
  // D3DFMT_X8R8G8B8 (22) gives 4, so a row 640 pixels wide takes 2560 bytes; D3DFMT_A4R4G4B4 (26)
  // gives 2 and a row of 1280. Depth and index formats give 0, so a caller must not divide by the
  // result unchecked.
  return (f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8) ? 4
         : (f >= D3DFMT_R5G6B5 && f <= D3DFMT_A4R4G4B4) ? 2
                                                         : 0;
}

// The fixed uint32_t base gives these enums the size of the raw numbers used in the structs.
enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
// A bit to be tested with &, as TextureImpl::IsRenderTarget does; such textures have no pixels in
// memory.
constexpr uint32_t D3DUSAGE_RENDERTARGET = 1;
constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 2;

// Creation flags combine: multithreaded with hardware vertex processing is 0x4 | 0x40 = 0x44, or
// 68 in decimal.
constexpr uint32_t D3DCREATE_MULTITHREADED = 0x4;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

// A zeroed D3DPRESENT_PARAMETERS selects this value; presenting without waiting has to be asked
// for with D3DPRESENT_INTERVAL_IMMEDIATE.
constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t D3DPRESENT_INTERVAL_ONE = 1;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr uint32_t D3DSWAPEFFECT_DISCARD = 1;
constexpr uint32_t D3DMULTISAMPLE_NONE = 0;

// The three bits select buffers independently; clearing colour, depth and stencil together takes 1
// | 2 | 4 = 7.
constexpr uint32_t D3DCLEAR_TARGET = 1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 2;
constexpr uint32_t D3DCLEAR_STENCIL = 4;

// Render states.
enum D3DRENDERSTATETYPE : uint32_t {
  // The numbers are explicit because they appear in recorded calls: switching depth testing on is
  // logged as "SetRenderState(7,1)".
  D3DRS_ZENABLE = 7, D3DRS_FILLMODE = 8, D3DRS_SHADEMODE = 9, D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15, D3DRS_SRCBLEND = 19, D3DRS_DESTBLEND = 20, D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23, D3DRS_ALPHAREF = 24, D3DRS_ALPHAFUNC = 25, D3DRS_DITHERENABLE = 26,
  D3DRS_ALPHABLENDENABLE = 27, D3DRS_FOGENABLE = 28, D3DRS_SPECULARENABLE = 29, D3DRS_FOGCOLOR = 34,
  D3DRS_FOGTABLEMODE = 35, D3DRS_FOGSTART = 36, D3DRS_FOGEND = 37, D3DRS_FOGDENSITY = 38,
  D3DRS_RANGEFOGENABLE = 48, D3DRS_TEXTUREFACTOR = 60, D3DRS_CLIPPING = 136, D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139, D3DRS_FOGVERTEXMODE = 140, D3DRS_COLORVERTEX = 141, D3DRS_NORMALIZENORMALS = 143,
  D3DRS_DIFFUSEMATERIALSOURCE = 145, D3DRS_AMBIENTMATERIALSOURCE = 147, D3DRS_SCISSORTESTENABLE = 174,
  D3DRS_BLENDOP = 171,
};
// The highest state listed is 174, so a table of this size can be indexed by state number
// directly, with gaps left unused. A number from outside needs a check against 256 first.
constexpr uint32_t D3DRS_COUNT = 256;  // size of a render-state table

enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DCMPFUNC : uint32_t {
  // Only the first value is written out; the rest count up from it, giving LESS = 2, LESSEQUAL = 4
  // and ALWAYS = 8. Inserting or reordering a name would change the numbers after it.
  D3DCMP_NEVER = 1, D3DCMP_LESS, D3DCMP_EQUAL, D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_NOTEQUAL,
  D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS,
};
enum D3DFOGMODE : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum D3DBLEND : uint32_t {
  // Counts up from 1 to D3DBLEND_INVDESTCOLOR = 10. The blend capability bits below follow the
  // same order, so a change here would break that match.
  D3DBLEND_ZERO = 1, D3DBLEND_ONE, D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCALPHA,
  D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR,
};
enum D3DMATERIALCOLORSOURCE : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

// Texture stage states and their values.
enum D3DTEXTURESTAGESTATETYPE : uint32_t {
  D3DTSS_COLOROP = 1, D3DTSS_COLORARG1 = 2, D3DTSS_COLORARG2 = 3, D3DTSS_ALPHAOP = 4, D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6, D3DTSS_TEXCOORDINDEX = 11,
};
// Stage-state numbers reach 11 here, so they fit a per-stage table of this size without
// translation.
constexpr uint32_t D3DTSS_COUNT = 33;
enum D3DTEXTUREOP : uint32_t {
  // Disabling a stage also ends the texture cascade, so later stages have no effect.
  D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4,
  D3DTOP_MODULATE2X = 5, D3DTOP_MODULATE4X = 6, D3DTOP_ADD = 7,
};
// Argument sources are numbers, not bits: D3DTA_TFACTOR is 3 but does not mean CURRENT and TEXTURE
// together.
constexpr uint32_t D3DTA_DIFFUSE = 0;
constexpr uint32_t D3DTA_CURRENT = 1;
constexpr uint32_t D3DTA_TEXTURE = 2;
constexpr uint32_t D3DTA_TFACTOR = 3;

// Sampler states and their values.
enum D3DSAMPLERSTATETYPE : uint32_t {
  D3DSAMP_ADDRESSU = 1, D3DSAMP_ADDRESSV = 2, D3DSAMP_MAGFILTER = 5, D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
};
// Larger than the highest sampler state above, 7, so the state number can serve as the index.
constexpr uint32_t D3DSAMP_COUNT = 14;
enum D3DTEXTUREFILTERTYPE : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };
enum D3DTEXTUREADDRESS : uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };

constexpr uint32_t MAX_TEXTURE_STAGES = 2;

// Primitives and vertex formats.
enum D3DPRIMITIVETYPE : uint32_t {
  // The type decides how many vertices n primitives need: n points, 2n for a line list, n + 1 for
  // a line strip, 3n for a triangle list, and n + 2 for a triangle strip or fan.
  D3DPT_POINTLIST = 1, D3DPT_LINELIST = 2, D3DPT_LINESTRIP = 3, D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5, D3DPT_TRIANGLEFAN = 6,
};
// The bits describe which fields a vertex holds. XYZ | NORMAL | TEX1 = 0x112 with two texture
// coordinates takes 12 + 12 + 8 = 32 bytes, the same eight floats that MeshData stores for a
// vertex.
constexpr uint32_t D3DFVF_XYZ = 0x2;
// Marks positions already in screen space, with a fourth float; it is used instead of D3DFVF_XYZ,
// not together with it.
constexpr uint32_t D3DFVF_XYZRHW = 0x4;
constexpr uint32_t D3DFVF_NORMAL = 0x10;
constexpr uint32_t D3DFVF_DIFFUSE = 0x40;
constexpr uint32_t D3DFVF_SPECULAR = 0x80;
constexpr uint32_t D3DFVF_TEX1 = 0x100;

// The numbers are far apart, so a table indexed by them directly would need 257 entries.
enum D3DTRANSFORMSTATETYPE : uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };

constexpr uint32_t D3DLOCK_READONLY = 0x10;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;

// Image loader filters.
constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
// Filters 1 to 4 are numbers, so LINEAR (3) is not NONE | POINT. Only DITHER is a separate bit:
// TRIANGLE with dithering is 0x80004. D3DX_DEFAULT has every bit set and must be recognised before
// testing for DITHER.
constexpr uint32_t D3DX_FILTER_NONE = 1;
constexpr uint32_t D3DX_FILTER_POINT = 2;
constexpr uint32_t D3DX_FILTER_LINEAR = 3;
constexpr uint32_t D3DX_FILTER_TRIANGLE = 4;
constexpr uint32_t D3DX_FILTER_DITHER = 0x80000;

// RECT is the window module's rectangle.
static_assert(sizeof(RECT) == 16);

struct D3DRECT {
  int32_t x1, y1, x2, y2;
};

struct D3DDISPLAYMODE {
  uint32_t Width, Height, RefreshRate;
  D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
  uint32_t BackBufferWidth, BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  uint32_t BackBufferCount;
  uint32_t MultiSampleType, MultiSampleQuality;
  uint32_t SwapEffect;
  void* hDeviceWindow;  // the window the device presents into
  BOOL Windowed;
  // AutoDepthStencilFormat matters only when this is nonzero.
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  uint32_t Flags;
  // Must be 0 when Windowed is set.
  uint32_t FullScreen_RefreshRateInHz;
  uint32_t PresentationInterval;
};

// GetLevelDesc and GetDesc fill this by position. Reordering the fields could swap values of the
// same type, such as Width and Height, without a compile error.
struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  uint32_t Type;
  uint32_t Usage;
  D3DPOOL Pool;
  uint32_t MultiSampleType, MultiSampleQuality;
  uint32_t Width, Height;
};

struct D3DLOCKED_RECT {
  // Bytes from one row to the next. Locking a smaller rectangle still gives the whole texture's
  // pitch, so step rows by this and not by the rectangle's width.
  int32_t Pitch;
  void* pBits;
};

struct D3DVIEWPORT9 {
  uint32_t X, Y, Width, Height;
  float MinZ, MaxZ;
};

// Row-major, row vectors: v' = v * M.
struct D3DMATRIX {
  float m[4][4];
};

struct D3DVECTOR {
  float x, y, z;
};

struct D3DCOLORVALUE {
  float r, g, b, a;
};

enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

// Type decides which fields count: a directional light uses Direction but not Position or Range,
// and Theta and Phi, in radians, apply to spot lights.
struct D3DLIGHT9 {
  uint32_t Type;
  D3DCOLORVALUE Diffuse, Specular, Ambient;
  D3DVECTOR Position, Direction;
  float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};

struct D3DMATERIAL9 {
  // Ambient comes second here, while an X file material has no ambient colour, so ReadMaterial
  // assigns fields by name and leaves Ambient zero.
  D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
  float Power;
};

struct D3DXIMAGE_INFO {
  uint32_t Width, Height, Depth, MipLevels;
  D3DFORMAT Format;
  uint32_t ResourceType, ImageFileFormat;
};

// Capability bits the capability log names.
constexpr uint32_t D3DDEVCAPS_EXECUTESYSTEMMEMORY = 0x10;
constexpr uint32_t D3DDEVCAPS_EXECUTEVIDEOMEMORY = 0x20;
constexpr uint32_t D3DDEVCAPS_TLVERTEXSYSTEMMEMORY = 0x40;
constexpr uint32_t D3DDEVCAPS_TLVERTEXVIDEOMEMORY = 0x80;
constexpr uint32_t D3DDEVCAPS_TEXTURESYSTEMMEMORY = 0x100;
constexpr uint32_t D3DDEVCAPS_TEXTUREVIDEOMEMORY = 0x200;
constexpr uint32_t D3DDEVCAPS_CANRENDERAFTERFLIP = 0x800;
constexpr uint32_t D3DDEVCAPS_TEXTURENONLOCALVIDMEM = 0x1000;
constexpr uint32_t D3DDEVCAPS_SEPARATETEXTUREMEMORIES = 0x4000;
constexpr uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr uint32_t D3DDEVCAPS_CANBLTSYSTONONLOCAL = 0x20000;
constexpr uint32_t D3DDEVCAPS_HWRASTERIZATION = 0x80000;
constexpr uint32_t D3DDEVCAPS_PUREDEVICE = 0x100000;
constexpr uint32_t D3DDEVCAPS_RTPATCHES = 0x400000;
constexpr uint32_t D3DDEVCAPS_NPATCHES = 0x1000000;

constexpr uint32_t D3DPRASTERCAPS_DITHER = 0x1;
constexpr uint32_t D3DPRASTERCAPS_ZTEST = 0x10;
constexpr uint32_t D3DPRASTERCAPS_FOGVERTEX = 0x80;
constexpr uint32_t D3DPRASTERCAPS_FOGTABLE = 0x100;
constexpr uint32_t D3DPRASTERCAPS_MIPMAPLODBIAS = 0x2000;
constexpr uint32_t D3DPRASTERCAPS_ZBUFFERLESSHSR = 0x8000;
constexpr uint32_t D3DPRASTERCAPS_FOGRANGE = 0x10000;
constexpr uint32_t D3DPRASTERCAPS_ANISOTROPY = 0x20000;
constexpr uint32_t D3DPRASTERCAPS_WBUFFER = 0x40000;
constexpr uint32_t D3DPRASTERCAPS_WFOG = 0x100000;
constexpr uint32_t D3DPRASTERCAPS_ZFOG = 0x200000;
constexpr uint32_t D3DPRASTERCAPS_COLORPERSPECTIVE = 0x400000;
constexpr uint32_t D3DPRASTERCAPS_SCISSORTEST = 0x1000000;
constexpr uint32_t D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS = 0x2000000;
constexpr uint32_t D3DPRASTERCAPS_DEPTHBIAS = 0x4000000;
constexpr uint32_t D3DPRASTERCAPS_MULTISAMPLE_TOGGLE = 0x8000000;

// Bit b - 1 stands for D3DBLEND value b, up to 10: SRCALPHA is 5, and 1 << 4 = 0x10.
constexpr uint32_t D3DPBLENDCAPS_ZERO = 0x1;
constexpr uint32_t D3DPBLENDCAPS_ONE = 0x2;
constexpr uint32_t D3DPBLENDCAPS_SRCCOLOR = 0x4;
constexpr uint32_t D3DPBLENDCAPS_INVSRCCOLOR = 0x8;
constexpr uint32_t D3DPBLENDCAPS_SRCALPHA = 0x10;
constexpr uint32_t D3DPBLENDCAPS_INVSRCALPHA = 0x20;
constexpr uint32_t D3DPBLENDCAPS_DESTALPHA = 0x40;
constexpr uint32_t D3DPBLENDCAPS_INVDESTALPHA = 0x80;
constexpr uint32_t D3DPBLENDCAPS_DESTCOLOR = 0x100;
constexpr uint32_t D3DPBLENDCAPS_INVDESTCOLOR = 0x200;
constexpr uint32_t D3DPBLENDCAPS_SRCALPHASAT = 0x400;
constexpr uint32_t D3DPBLENDCAPS_BOTHSRCALPHA = 0x800;
constexpr uint32_t D3DPBLENDCAPS_BOTHINVSRCALPHA = 0x1000;
constexpr uint32_t D3DPBLENDCAPS_BLENDFACTOR = 0x2000;

constexpr uint32_t D3DPTEXTURECAPS_PERSPECTIVE = 0x1;
constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
constexpr uint32_t D3DPTEXTURECAPS_ALPHA = 0x4;
constexpr uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x20;
constexpr uint32_t D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE = 0x40;
constexpr uint32_t D3DPTEXTURECAPS_ALPHAPALETTE = 0x80;
constexpr uint32_t D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;
constexpr uint32_t D3DPTEXTURECAPS_PROJECTED = 0x400;
constexpr uint32_t D3DPTEXTURECAPS_VOLUMEMAP = 0x2000;
constexpr uint32_t D3DPTEXTURECAPS_MIPMAP = 0x4000;
constexpr uint32_t D3DPTEXTURECAPS_VOLUMEMAP_POW2 = 0x40000;

// The first three bits match D3DTEXTUREADDRESS in the same way: CLAMP is 3, and 1 << 2 = 0x4.
constexpr uint32_t D3DPTADDRESSCAPS_WRAP = 0x1;
constexpr uint32_t D3DPTADDRESSCAPS_MIRROR = 0x2;
constexpr uint32_t D3DPTADDRESSCAPS_CLAMP = 0x4;
constexpr uint32_t D3DPTADDRESSCAPS_BORDER = 0x8;
constexpr uint32_t D3DPTADDRESSCAPS_INDEPENDENTUV = 0x10;
constexpr uint32_t D3DPTADDRESSCAPS_MIRRORONCE = 0x20;

constexpr uint32_t D3DCAPS2_CANCALIBRATEGAMMA = 0x100000;

// Holds a selection of the Direct3D structure's fields, so its layout is not interchangeable with
// the SDK's. GfxRecorder starts with one zeroed, so a test sees no capability until it sets the
// bits.
struct D3DCAPS9 {
  uint32_t DeviceType;
  uint32_t Caps2;
  uint32_t PresentationIntervals;
  uint32_t DevCaps;
  uint32_t RasterCaps;
  uint32_t SrcBlendCaps, DestBlendCaps;
  uint32_t TextureCaps;
  uint32_t TextureAddressCaps;
  uint32_t MaxTextureWidth, MaxTextureHeight;
  uint32_t MaxVolumeExtent;
  uint32_t MaxTextureRepeat;
  uint32_t MaxTextureAspectRatio;
  uint32_t MaxAnisotropy;
  float MaxVertexW;
  float MaxPointSize;
  uint32_t MaxPrimitiveCount;
  uint32_t MaxVertexIndex;
  uint32_t MaxStreams;
  uint32_t NumSimultaneousRTs;
};

}  // namespace plat
