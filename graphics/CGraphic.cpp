/*
 * Brings up a Direct3D 9 device, sends it the render states of the requested 2D or 3D mode and
 * rebuilds what a lost device takes with it. Create fills presentParams through ChooseScreenMode,
 * makes the device from them, then reads its capabilities and surfaces and sends the first states.
 * SetRenderMode compares each request with two cached values, so a repeated request makes no
 * device call. Recover turns a failure code into a short wait, a reset or a refusal. ResetDevice
 * must release the device-bound objects before the reset and remake them after it, and it empties
 * both caches in between.
 */
#include "graphics/CGraphic.h"

#include <bit>
#include <string>

#include "core/Log.h"
#include "core/SettingsFile.h"
#include "graphics/CDrawCache.h"
#include "graphics/CFontTexture.h"
#include "graphics/CMovieTexture.h"
#include "graphics/CRendTexture.h"
#include "graphics/CTextureBase.h"
#include "graphics/CXFile.h"
#include "platform/clock/Clock.h"
#include "platform/gfx/D3DX.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/process/Process.h"
#include "platform/profile/Profile.h"

namespace {

// DrawFullScreenQuad spells out the same 640 x 480 in its vertices, so a change of size has to be
// made there too.
constexpr int BACK_BUFFER_WIDTH = 640;
constexpr int BACK_BUFFER_HEIGHT = 480;

void ErrorBox(const char* text) { plat::MessageBox(nullptr, text, "Error", plat::MB_OK | plat::MB_ICONSTOP); }

// Follows the two failures that point at the machine: no Direct3D object, and no device with
// either kind of vertex processing.
void LogHints() {
  WriteLog("【ヒント：マシン環境が正常でない可能性があります。】");
  WriteLog("【ヒント：DirectX9.0b以上が導入されているか、最新のドライバが導入されているか確認する必要があります】");
}

// SetRenderState takes a 32-bit integer even for float states, so the bit pattern must be passed
// on. 256.0f goes out as 0x43800000; a numeric cast would send 0x100, which the device would read
// as a float close to zero.
uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

// D3DERR_DEVICELOST is left out because ResetDevice tests it separately: that code also earns a
// pause.
bool IsResetFailureLogged(plat::HRESULT hr) {
  return hr == plat::D3DERR_DRIVERINTERNALERROR || hr == plat::E_OUTOFMEMORY ||
         hr == plat::D3DERR_OUTOFVIDEOMEMORY || hr == plat::D3DERR_INVALIDCALL;
}

}  // namespace

CGraphic::CGraphic() {
  const std::string path = SettingsFilePath();
  // A missing key reads as 0 and any non-zero number is stored as 1. For the "unuse" keys a
  // missing entry therefore leaves the feature on.
  auto sw = [&](const char* key) -> uint8_t { return plat::GetPrivateProfileInt("env", key, 0, path) != 0; };
  blurUnuse = sw("blurunuse");
  fogUnuse = sw("fogunuse");
  lightUnuse = sw("lightunuse");
  texDitherUse = sw("texditheruse");
  vsyncWaitUnuse = sw("vsyncwaitunuse");
}

CGraphic::~CGraphic() {
  WriteLog("CGraphic:解放開始");
  ReleaseManagedTextures();
  ReleaseXFiles();
  WriteLog("CGraphic:解放");
  plat::SafeRelease(depthSurface);
  plat::SafeRelease(backBuffer);
  // Empties the slots that the release calls above may have left filled, while the device still
  // exists for objects that hold resources of it.
  for (auto& slot : xfileSlots) slot.reset();
  for (auto& slot : textureSlots) slot.reset();
  drawCache.reset();
  // Bound textures hold references to the device: unbind them so that its last release frees it.
  if (device)
    for (uint32_t stage = 0; stage < plat::MAX_TEXTURE_STAGES; ++stage) device->SetTexture(stage, nullptr);
  // The device goes before the Direct3D object that created it, the reverse of the order in
  // Create.
  plat::SafeRelease(device);
  plat::SafeRelease(d3d);
}

// Stops at the first step that fails and leaves what was already made in the members, where the
// destructor releases it. drawCache is made last, so a first Create that fails leaves it null, and
// Render, which uses it unchecked, must not run.
bool CGraphic::Create(void* window_, int, int, int textureDepth, uint8_t extFlag_, bool fullScreen_,
                      int screenDepth_) {
  window = window_;
  fullScreen = fullScreen_ ? 1 : 0;
  screenDepth = screenDepth_;
  extFlag = extFlag_;

  plat::SafeRelease(d3d);
  d3d = plat::Direct3DCreate9(plat::D3D_SDK_VERSION);
  if (!d3d) {
    WriteLog("致命的エラー。Direct3D9の作成に失敗しました。");
    LogHints();
    ErrorBox("致命的エラー。Direct3D9 の作成に失敗しました");
    return false;
  }

  if (!ChooseScreenMode()) {
    WriteLog("画面デバイスの取得に失敗しました");
    ErrorBox("画面デバイスの取得に失敗しました");
    return false;
  }

  WriteLog("T&L HALの作成を試みます");
  // Hardware vertex processing is tried first and software processing second, both on the HAL
  // device. D3DCREATE_MULTITHREADED makes Direct3D guard its own calls when more than one thread
  // uses the device.
  if (plat::FAILED(d3d->CreateDevice(plat::D3DADAPTER_DEFAULT, plat::D3DDEVTYPE_HAL, window,
                                     plat::D3DCREATE_HARDWARE_VERTEXPROCESSING | plat::D3DCREATE_MULTITHREADED,
                                     &presentParams, &device))) {
    WriteLog("T&L HAL作成できず。T&L非使用HALの作成を試みます");
    if (plat::FAILED(d3d->CreateDevice(plat::D3DADAPTER_DEFAULT, plat::D3DDEVTYPE_HAL, window,
                                       plat::D3DCREATE_SOFTWARE_VERTEXPROCESSING | plat::D3DCREATE_MULTITHREADED,
                                       &presentParams, &device))) {
      WriteLog("T&L非使用HAL作成できず。VMR9がREFモード未サポートの為、REFでの起動は行いません。");
      WriteLog("致命的エラー。Direct3DDeviceの初期化に失敗しました。");
      LogHints();
      ErrorBox("致命的エラー。Direct3DDeviceの初期化に失敗しました。");
      return false;
    }
    WriteLog("T&L非使用 HALを使用します");
  } else {
    WriteLog("T&L HALを使用します");
  }

  // More than logging: this call also sets immediateSupported and intervalOneSupported, which
  // ChooseScreenMode reads when a later recovery picks the mode again.
  if (!LogDeviceCaps()) {
    WriteLog("デバイス情報の取得に失敗しました");
    return false;
  }

  // GetRenderTarget adds a reference that this object owns. It has to be released before a device
  // reset, which fails while the back buffer is still held.
  if (plat::FAILED(device->GetRenderTarget(0, &backBuffer))) {
    WriteLog("GetRenderTargetに失敗しました");
    return false;
  }
  // Just the success of the call matters; the description is not kept.
  plat::D3DSURFACE_DESC desc{};
  if (plat::FAILED(backBuffer->GetDesc(&desc))) {
    WriteLog("GetDescに失敗しました");
    return false;
  }

  // Any depth other than 32 selects the 16-bit format. This must come before SendDitherState,
  // which reads textureFormat.
  textureFormat = textureDepth == 32 ? plat::D3DFMT_A8R8G8B8 : plat::D3DFMT_A4R4G4B4;
  SendDitherState();

  if (plat::FAILED(device->GetViewport(&viewport))) WriteLog("GetViewportに失敗しました");
  if (plat::FAILED(device->GetDepthStencilSurface(&depthSurface))) {
    WriteLog("GetDepthStencilSurfaceに失敗しました");
    return false;
  }

  SendDepthAndLightStates();

  drawCache.reset(new CDrawCache(this));
  return true;
}

// In the 16-bit format with lightUnuse set no state is sent at all, so the device keeps Direct3D's
// default, dithering off.
void CGraphic::SendDitherState() {
  if (textureFormat == plat::D3DFMT_A8R8G8B8) {
    if (plat::FAILED(device->SetRenderState(plat::D3DRS_DITHERENABLE, 0)))
      WriteLog("D3DRS_DITHERENABLE切断に失敗しました");
  } else if (!lightUnuse && plat::FAILED(device->SetRenderState(plat::D3DRS_DITHERENABLE, 1))) {
    // Dithering of the 16-bit texture mode follows the lighting switch.
    WriteLog("D3DRS_DITHERENABLEに失敗しました");
  }
}

// Both the creation and a successful reset need this, since a reset drops the lights as well as
// the render states.
void CGraphic::SendDepthAndLightStates() {
  device->SetRenderState(plat::D3DRS_ZWRITEENABLE, 1);
  device->SetRenderState(plat::D3DRS_ZENABLE, plat::D3DZB_TRUE);

  plat::D3DLIGHT9 light{};
  light.Type = plat::D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 0.8f, 0.8f, 1.0f};
  light.Range = 1000.0f;
  // Lighting expects a unit vector. The length here is about 42.58, so the direction becomes
  // roughly (0.707, -0.023, 0.707), almost level.
  plat::D3DXVECTOR3 direction(30.1f, -1.0f, 30.1f);
  plat::D3DXVec3Normalize(&direction, &direction);
  light.Direction = direction;
  device->SetLight(0, &light);
  // Light 0 and the ambient colour stay as set here, while D3DRS_LIGHTING is sent again with each
  // render mode set.
  device->LightEnable(0, !lightUnuse);
  device->SetRenderState(plat::D3DRS_LIGHTING, !lightUnuse);
  device->SetRenderState(plat::D3DRS_AMBIENT, 0x00303030);
}

// Fills presentParams for both CreateDevice and Reset, and needs d3d but no device. Full screen
// takes its format from screenDepth, a window takes that of the desktop. On false the parameters
// may be half filled and must not be used.
bool CGraphic::ChooseScreenMode() {
  // Starting from a fresh structure matters: the branches below that merely log leave
  // PresentationInterval at its initial value, not at one from an earlier call.
  presentParams = plat::D3DPRESENT_PARAMETERS{};
  presentParams.BackBufferCount = 1;
  presentParams.SwapEffect = plat::D3DSWAPEFFECT_DISCARD;
  // The device makes its own 16-bit depth buffer along with the back buffer; Create and
  // ResetDevice then fetch it into depthSurface.
  presentParams.EnableAutoDepthStencil = 1;
  presentParams.AutoDepthStencilFormat = plat::D3DFMT_D16;
  presentParams.hDeviceWindow = window;
  presentParams.MultiSampleType = plat::D3DMULTISAMPLE_NONE;

  plat::D3DDISPLAYMODE mode{};
  if (plat::FAILED(d3d->GetAdapterDisplayMode(plat::D3DADAPTER_DEFAULT, &mode))) {
    WriteLog("画面モードの取得に失敗しました");
    ErrorBox("画面モードの取得に失敗しました");
    return false;
  }
  WriteLog("画面モードの取得に成功しました");

  presentParams.BackBufferWidth = BACK_BUFFER_WIDTH;
  presentParams.BackBufferHeight = BACK_BUFFER_HEIGHT;
  if (fullScreen) {
    WriteLog("フルスクリーンで起動します");
    presentParams.Windowed = 0;
    // During Create the two support flags still hold their initial 1, because LogDeviceCaps needs
    // the device that is about to be made. Measured values take part once Recover calls this
    // again.
    if (vsyncWaitUnuse) {
      if (immediateSupported) {
        presentParams.PresentationInterval = plat::D3DPRESENT_INTERVAL_IMMEDIATE;
      } else {
        WriteLog("VSYNCを待ちません");
        WriteLog("スクリーンの即時更新がなぜかサポートされていません");
      }
    } else if (intervalOneSupported) {
      WriteLog("VSYNCを待ちます");
      presentParams.PresentationInterval = plat::D3DPRESENT_INTERVAL_DEFAULT;
    } else {
      WriteLog("VSYNCを待ちません");
      if (immediateSupported)
        presentParams.PresentationInterval = plat::D3DPRESENT_INTERVAL_IMMEDIATE;
      else
        WriteLog("スクリーンの即時更新がなぜかサポートされていません");
    }
    // The format serves as both display and back buffer format; the final 0 asks about full
    // screen, where the windowed checks below pass 1.
    auto accepts = [&](plat::D3DFORMAT f) {
      return plat::SUCCEEDED(d3d->CheckDeviceType(plat::D3DADAPTER_DEFAULT, plat::D3DDEVTYPE_HAL, f, f, 0));
    };
    plat::D3DFORMAT format;
    // A depth of 16 has a second format to fall back on. Any other number, 24 for instance, is
    // handled as 32 bits and has no fallback.
    if (screenDepth == 16) {
      if (accepts(plat::D3DFMT_R5G6B5)) {
        WriteLog("画面モードをD3DFMT_R5G6B5に設定します");
        format = plat::D3DFMT_R5G6B5;
      } else {
        WriteLog("画面モードD3DFMT_R5G6B5の取得に失敗しました");
        if (accepts(plat::D3DFMT_X1R5G5B5)) {
          WriteLog("画面モードをD3DFMT_X1R5G5B5に設定します");
          format = plat::D3DFMT_X1R5G5B5;
        } else {
          WriteLog("画面モードD3DFMT_X1R5G5B5の取得に失敗しました");
          WriteLog("フルスクリーン画面モードの取得は全て失敗しました");
          return false;
        }
      }
    } else {
      if (accepts(plat::D3DFMT_X8R8G8B8)) {
        WriteLog("画面モードをD3DFMT_X8R8G8B8に設定します");
        format = plat::D3DFMT_X8R8G8B8;
      } else {
        WriteLog("画面モードD3DFMT_X8R8G8B8の取得に失敗しました");
        WriteLog("画面モードの取得は全て失敗しました");
        return false;
      }
    }
    presentParams.BackBufferFormat = format;
    return true;
  }

  WriteLog("画面モードを現在のシステムと同じものに設定します");
  presentParams.Windowed = 1;
  presentParams.BackBufferFormat = mode.Format;
  // A window asks for immediate updates whatever vsyncWaitUnuse and the support flags say.
  presentParams.PresentationInterval = plat::D3DPRESENT_INTERVAL_IMMEDIATE;
  if (plat::SUCCEEDED(
          d3d->CheckDeviceType(plat::D3DADAPTER_DEFAULT, plat::D3DDEVTYPE_HAL, mode.Format, mode.Format, 1))) {
    WriteLog("Windowモードで起動します");
    return true;
  }
  // The reference device is probed just to choose the log text; the result is false either way, as
  // Create makes HAL devices alone.
  if (plat::SUCCEEDED(
          d3d->CheckDeviceType(plat::D3DADAPTER_DEFAULT, plat::D3DDEVTYPE_REF, mode.Format, mode.Format, 1)))
    WriteLog("Windowモード(HAL)の取得に失敗しました");
  else
    WriteLog("Windowモード(HAL&REF)の取得に失敗しました");
  WriteLog("画面モードの取得は全て失敗しました");
  return false;
}

void CGraphic::SendRenderModeStates(int mode) {
  plat::Device* d = device;
  const bool threeD = mode != RENDER_2D;
  d->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
  d->SetTextureStageState(0, plat::D3DTSS_ALPHAARG1, plat::D3DTA_TEXTURE);
  d->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_CURRENT);
  d->SetTextureStageState(0, plat::D3DTSS_COLOROP, threeD ? plat::D3DTOP_MODULATE : plat::D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, plat::D3DTSS_COLORARG1, plat::D3DTA_TEXTURE);
  d->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_DIFFUSE);
  // With depth test and depth writes off, 2D items cover each other in the order they are drawn.
  // Clamping keeps filtering at a sprite's edge from picking up texels of the opposite edge. The
  // texture filters are not touched here.
  if (mode == RENDER_2D) {
    d->SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_NONE);
    d->SetRenderState(plat::D3DRS_LIGHTING, 0);
    d->SetRenderState(plat::D3DRS_FOGENABLE, 0);
    d->SetRenderState(plat::D3DRS_ZENABLE, plat::D3DZB_FALSE);
    d->SetRenderState(plat::D3DRS_ZWRITEENABLE, 0);
    d->SetSamplerState(0, plat::D3DSAMP_ADDRESSU, plat::D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, plat::D3DSAMP_ADDRESSV, plat::D3DTADDRESS_CLAMP);
    d->SetRenderState(plat::D3DRS_SHADEMODE, plat::D3DSHADE_FLAT);
    return;
  }
  d->SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_CCW);
  d->SetRenderState(plat::D3DRS_ZENABLE, plat::D3DZB_TRUE);
  d->SetRenderState(plat::D3DRS_ZWRITEENABLE, 1);
  if (mode == RENDER_3D_PLAIN) {
    d->SetRenderState(plat::D3DRS_LIGHTING, 0);
    d->SetRenderState(plat::D3DRS_FOGENABLE, 0);
    d->SetRenderState(plat::D3DRS_FOGVERTEXMODE, plat::D3DFOG_NONE);
    d->SetRenderState(plat::D3DRS_FOGTABLEMODE, plat::D3DFOG_NONE);
  } else {
    // The two fogged modes differ in lighting and in which set of fog colour and range they read.
    const bool lit = mode == RENDER_3D_LIT_FOG;
    d->SetRenderState(plat::D3DRS_LIGHTING, lit && !lightUnuse);
    d->SetRenderState(plat::D3DRS_FOGENABLE, !fogUnuse);
    d->SetRenderState(plat::D3DRS_FOGCOLOR, lit ? litFogColor : fogColor);
    d->SetRenderState(plat::D3DRS_FOGSTART, FloatBits(lit ? litFogStart : fogStart));
    d->SetRenderState(plat::D3DRS_FOGEND, FloatBits(lit ? litFogEnd : fogEnd));
    d->SetRenderState(plat::D3DRS_FOGDENSITY, FloatBits(0.008f));
    // Linear fog blends between start and end: with the defaults 256 and 512, a vertex at distance
    // 384 is half fogged. The density sent above has no effect on this formula.
    d->SetRenderState(plat::D3DRS_FOGVERTEXMODE, plat::D3DFOG_LINEAR);
    d->SetRenderState(plat::D3DRS_FOGTABLEMODE, plat::D3DFOG_NONE);
  }
  // Wrapping lets texture coordinates beyond 1 repeat the image; the plain mode stretches the edge
  // texels instead.
  const uint32_t address = mode == RENDER_3D_PLAIN ? plat::D3DTADDRESS_CLAMP : plat::D3DTADDRESS_WRAP;
  d->SetSamplerState(0, plat::D3DSAMP_MAGFILTER, plat::D3DTEXF_LINEAR);
  d->SetSamplerState(0, plat::D3DSAMP_MINFILTER, plat::D3DTEXF_LINEAR);
  d->SetSamplerState(0, plat::D3DSAMP_ADDRESSU, address);
  d->SetSamplerState(0, plat::D3DSAMP_ADDRESSV, address);
  d->SetRenderState(plat::D3DRS_SHADEMODE,
                    mode == RENDER_3D_PLAIN ? plat::D3DSHADE_FLAT : plat::D3DSHADE_GOURAUD);
}

// A mode outside the four known ones, NO_RENDER_MODE included, is ignored and leaves the cache
// alone, but the colour operation is still handled.
void CGraphic::SetRenderMode(int mode, int colorOp) {
  if (mode != renderModeCache && mode >= RENDER_2D && mode <= RENDER_3D_PLAIN) {
    renderModeCache = mode;
    SendRenderModeStates(mode);
  }
  if (colorOp != colorOpCache) {
    colorOpCache = colorOp;
    const uint32_t op = colorOp == COLOROP_MODULATE2X ? plat::D3DTOP_MODULATE2X
                        : colorOp == COLOROP_MODULATE ? plat::D3DTOP_MODULATE
                                                      : plat::D3DTOP_SELECTARG1;
    device->SetTextureStageState(0, plat::D3DTSS_COLOROP, op);
  }
}

void CGraphic::Clear() {
  // Fills the whole current target with opaque black and sets depth to 1.0, the far end, so that
  // whatever is drawn next passes the depth test.
  if (plat::FAILED(device->Clear(0, nullptr, plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0)))
    WriteLog("CGraphic:バッファのクリアに失敗しました。");
}

// True means that the program may carry on, not that the device is usable: a device that is still
// lost also gives true.
bool CGraphic::Recover(plat::HRESULT hr) {
  if (!plat::FAILED(hr)) return true;
  if (hr == plat::D3DERR_DRIVERINTERNALERROR) {
    WriteLog("ロストした画面デバイスのリセットに失敗しました");
    return false;
  }
  if (hr == plat::D3DERR_INVALIDCALL) {
    WriteLog("パラメタの値が無効につきレンダリングできません");
    return true;
  }
  WriteLog("Direct3DDeviceがロストしました。復旧を行います");
  if (hr == plat::D3DERR_DEVICELOST) {
    // DEVICELOST here means that a reset cannot work yet, so the thread waits 10 ms;
    // DEVICENOTRESET means that the reset may be made now.
    const plat::HRESULT level = device->TestCooperativeLevel();
    if (level == plat::D3DERR_DEVICELOST) {
      plat::Sleep(10);
    } else if (level == plat::D3DERR_DEVICENOTRESET) {
      if (!ResetDevice()) return false;
    }
    WriteLog("デバイス復旧プロセスを全て通過しました");
    return true;
  }
  // The remaining failure codes choose the mode afresh, in case the desktop format has changed,
  // and reset without asking for the cooperative level.
  if (!ChooseScreenMode()) {
    WriteLog("画面デバイスの作成に失敗しました");
    return false;
  }
  return ResetDevice();
}

// Reset fails while default-pool resources or the back buffer are still referenced, hence the
// releases first. After a failed reset a retry runs OnLostDevice again, so the handlers must bear
// two calls in a row.
bool CGraphic::ResetDevice() {
  plat::SafeRelease(backBuffer);
  plat::SafeRelease(depthSurface);
  OnLostDevice();
  const plat::HRESULT reset = device->Reset(&presentParams);
  if (plat::FAILED(reset)) {
    // The device stays lost and lastPresentResult keeps its code: the next frame tries again.
    if (reset == plat::D3DERR_DEVICELOST || IsResetFailureLogged(reset)) WriteLog("画面デバイスのResetに失敗しました");
    if (reset == plat::D3DERR_DEVICELOST) plat::Sleep(10);
    return false;
  }
  // A reset device is back at its default states: what the caches claim and the creation's states are gone.
  renderModeCache = NO_RENDER_MODE;
  colorOpCache = NO_COLOR_OP;
  SendDitherState();
  SendDepthAndLightStates();
  if (plat::FAILED(device->GetRenderTarget(0, &backBuffer))) {
    WriteLog("デバイスロスト復帰時、GetRenderTargetに失敗しました");
    return false;
  }
  if (plat::FAILED(device->GetDepthStencilSurface(&depthSurface)))
    WriteLog("デバイスロスト復帰時、GetDepthStencilSurfaceに失敗しました");
  plat::D3DSURFACE_DESC desc{};
  if (plat::FAILED(backBuffer->GetDesc(&desc))) {
    WriteLog("GetDescに失敗しました");
    return false;
  }
  // The objects are remade after the surfaces and creation states are back.
  OnResetDevice();
  // Reached when the steps above succeeded; their early returns keep the old failure code.
  lastPresentResult = 0;
  return true;
}

// The slots whose objects hold resources that a device reset loses, in slot order.
constexpr int DEVICE_TEXTURE_SLOTS[] = {TEX_MOVTEX, TEX_RENDTEX, TEX_FONT13, TEX_FONT19};

bool CGraphic::OnLostDevice() {
  for (int slot : DEVICE_TEXTURE_SLOTS) {
    CTextureBase* object = nullptr;
    if (!GetTexture(slot, &object)) continue;
    // The casts are unchecked and rely on each slot's fixed class, so giving a slot another class
    // means changing this and OnResetDevice together.
    if (slot == TEX_MOVTEX)
      static_cast<CMovieTexture*>(object)->OnLostDevice();
    else if (slot == TEX_RENDTEX)
      static_cast<CRendTexture*>(object)->ReleaseTargets();
    else
      static_cast<CFontTexture*>(object)->OnLostDevice();
  }
  return true;
}

bool CGraphic::OnResetDevice() {
  for (int slot : DEVICE_TEXTURE_SLOTS) {
    CTextureBase* object = nullptr;
    if (!GetTexture(slot, &object)) continue;
    if (slot == TEX_MOVTEX) {
      static_cast<CMovieTexture*>(object)->OnResetDevice();
    } else if (slot == TEX_RENDTEX) {
      // Render targets that cannot be remade end the process, so this function has no false result
      // to check.
      if (!static_cast<CRendTexture*>(object)->Create()) plat::ExitProcess(1);
    } else {
      static_cast<CFontTexture*>(object)->OnResetDevice();
    }
  }
  return true;
}

uint32_t CGraphic::AvailableTextureMem() { return device ? device->GetAvailableTextureMem() : 0; }
