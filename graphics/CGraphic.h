#pragma once
// The graphics device owner: device creation, render-mode state sets, device-loss recovery and the
// texture and X-file slot tables.
#include <array>
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "platform/gfx/Device.h"
#include "platform/thread/Thread.h"

class CDrawCache;
class CTextureBase;
class CXFile;
struct DrawCommand;
struct OutlineVertex;

// Texture slots with a fixed class.
constexpr int TEX_MOVTEX = 1;
constexpr int TEX_RENDTEX = 2;
constexpr int TEX_FONT13 = 14;
constexpr int TEX_LOADING = 18;
constexpr int TEX_FONT19 = 24;
constexpr int TEXTURE_SLOT_COUNT = 30;
constexpr int XFILE_SLOT_COUNT = 7;

// State sets of SetRenderMode.
enum RenderMode : int32_t {
  RENDER_2D = 0,
  RENDER_3D_FOG = 1,
  RENDER_3D_LIT_FOG = 2,
  RENDER_3D_PLAIN = 3,
};
// A mode cache value that matches no mode, so the next SetRenderMode sends its whole state set.
constexpr int32_t NO_RENDER_MODE = 4;

// Colour operation of texture stage 0.
enum ColorOp : int32_t {
  COLOROP_TEXTURE = 0,
  COLOROP_MODULATE2X = 1,
  COLOROP_MODULATE = 2,
};
// A colour operation cache value no caller passes, so the next SetRenderMode sends its operation:
// what a new or reset device has in stage 0 is none of the above.
constexpr int32_t NO_COLOR_OP = -1;

class CGraphic {
 public:
  CGraphic();
  virtual ~CGraphic();
  CGraphic(const CGraphic&) = delete;
  CGraphic& operator=(const CGraphic&) = delete;

  // width and height are not used: the back buffer is 640 x 480.
  bool Create(void* window, int width, int height, int textureDepth, uint8_t extFlag, bool fullScreen,
              int screenDepth);
  bool ChooseScreenMode();
  bool LogDeviceCaps();
  void SetRenderMode(int mode, int colorOp);
  void Clear();
  bool Recover(plat::HRESULT hr);
  bool OnLostDevice();
  bool OnResetDevice();

  // Slot tables. A slot number outside the table behaves as an empty slot.
  bool CreateTextureObject(int slot);
  bool GetTexture(int slot, CTextureBase** out);
  bool ReleaseManagedTextures();
  bool CreateXFile(int slot);
  bool GetXFile(int slot, CXFile** out);
  bool ReleaseXFiles();
  // The object of a texture slot, null for an empty slot or a number outside the table.
  CTextureBase* TextureAt(int slot) const;

  // Frame render, darken overlay, loading-screen capture and outlines (drawing code).
  bool Render();
  void DrawFullScreenQuad(uint32_t color, int blendMode);
  bool CaptureBackBuffer();
  void DrawRectOutline(const DrawCommand& command);
  void BuildOutlineVertices(const DrawCommand& command, OutlineVertex* out, uint32_t color);

  void* window = nullptr;
  plat::Direct3D* d3d = nullptr;
  plat::Device* device = nullptr;
  uint8_t fullScreen = 0;
  int32_t screenDepth = 32;
  plat::CriticalSection renderLock;
  plat::D3DPRESENT_PARAMETERS presentParams{};
  plat::HRESULT lastPresentResult = 0;
  plat::D3DFORMAT textureFormat = plat::D3DFMT_A8R8G8B8;
  uint8_t extFlag = 0;
  boost::shared_ptr<CDrawCache> drawCache;
  std::array<boost::shared_ptr<CTextureBase>, TEXTURE_SLOT_COUNT> textureSlots;
  std::array<boost::shared_ptr<CXFile>, XFILE_SLOT_COUNT> xfileSlots;
  plat::Surface* backBuffer = nullptr;
  plat::D3DVIEWPORT9 viewport{};
  plat::Surface* depthSurface = nullptr;
  float fogStart = 256.0f;
  float fogEnd = 512.0f;
  float litFogStart = 256.0f;
  float litFogEnd = 512.0f;
  uint32_t fogColor = 0x80FFFFFF;
  uint32_t litFogColor = 0x80FFFFFF;
  uint32_t afterImageFlags = 0;
  int32_t darkenLevel = 0;
  uint8_t blurUnuse = 0;
  uint8_t fogUnuse = 0;
  uint8_t texDitherUse = 0;
  uint8_t lightUnuse = 0;
  uint8_t vsyncWaitUnuse = 0;
  int32_t colorOpCache = NO_COLOR_OP;
  int32_t renderModeCache = NO_RENDER_MODE;
  uint8_t immediateSupported = 1;
  uint8_t intervalOneSupported = 1;

 private:
  uint32_t AvailableTextureMem();
  void SendRenderModeStates(int mode);
  // The states that Create sends and a reset loses.
  void SendDitherState();
  void SendDepthAndLightStates();
  // Releases the surfaces and the default-pool objects, resets the device and gets them again.
  bool ResetDevice();
};
