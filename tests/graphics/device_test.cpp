// CGraphic on the recording device: settings switches, creation and its failures, screen modes,
// render-mode state sets and device-loss recovery.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/CGraphic.h"
#include "graphics/CRendTexture.h"
#include "platform/clock/Clock.h"
#include "tests/graphics/device_support.h"

namespace {

using devicetest::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::Not;

class CGraphicTest : public devicetest::RecordingTest {};

// Records sleeps instead of sleeping.
class SleepRecorder : public plat::ClockSource {
 public:
  // Time stands still, so a result cannot depend on how long a test takes; the requested waits end
  // up in the list in call order.
  uint32_t Now() override { return 0; }
  void Sleep(uint32_t ms) override { sleeps.push_back(ms); }
  std::vector<uint32_t> sleeps;
};

// Each pass turns on one switch and checks all five members, so a key wired to the wrong member
// fails twice: once where it is missing and once where it appears. The value 7 has to read back as
// 1, because the members hold flags and not the number from the file. The extra key mtexunuse is
// present in every pass and must leave the five alone.
TEST_F(CGraphicTest, SwitchesComeFromTheEnvSection) {
  struct Case {
    const char* key;
    uint8_t CGraphic::*member;
  };
  const Case cases[] = {{"blurunuse", &CGraphic::blurUnuse},
                        {"fogunuse", &CGraphic::fogUnuse},
                        {"lightunuse", &CGraphic::lightUnuse},
                        {"texditheruse", &CGraphic::texDitherUse},
                        {"vsyncwaitunuse", &CGraphic::vsyncWaitUnuse}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    WriteEnv(std::string(c.key) + "=7\r\nmtexunuse=1\r\n");
    CGraphic g;
    for (const Case& other : cases) EXPECT_EQ(g.*other.member, other.member == c.member ? 1 : 0) << other.key;
  }
  // Without the file every switch is off; the table starts as the fields say.
  std::remove(dir.File("q7env.ini").c_str());
  // The switches are read while the object is constructed, so the file has to be gone before this
  // line. The two cache start values match no request of the render-mode tests, which is why the
  // first SetRenderMode on a new object sends its states.
  CGraphic g;
  for (const Case& c : cases) EXPECT_EQ(g.*c.member, 0);
  EXPECT_EQ(g.renderModeCache, 4);
  EXPECT_EQ(g.colorOpCache, NO_COLOR_OP);
  EXPECT_EQ(g.fogColor, 0x80FFFFFFu);
  EXPECT_EQ(g.litFogEnd, 512.0f);
  EXPECT_EQ(g.immediateSupported, 1);
}

TEST_F(CGraphicTest, CreateInAWindowSetsUpTheDevice) {
  CGraphic g;
  ASSERT_TRUE(CreateWindowed(g));
  // The whole list is compared for equality, so an added, missing or reordered call fails. The
  // order carries meaning: the display mode is read first because a window takes over the
  // desktop's format, here 22 (D3DFMT_X8R8G8B8), which is then checked for device type 1 with
  // windowed = 1. The ambient value 3158064 is 0x303030.
  const std::vector<std::string> calls = recorder->Calls();
  // Screen mode, device, capabilities, surfaces, depth states, light 0, ambient light.
  const std::vector<std::string> expected = {
      "Direct3DCreate9()",
      "GetAdapterDisplayMode(0)",
      "CheckDeviceType(0,1,22,22,1)",
      "CreateDevice(0,1,68)",
      "GetDeviceCaps()",
      "GetRenderTarget(0)",
      "SetRenderState(26,0)",
      "GetViewport()",
      "GetDepthStencilSurface()",
      "SetRenderState(14,1)",
      "SetRenderState(7,1)",
      "SetLight(0,3,1,0.8,0.8,1,1000,0.706912,-0.0234854,0.706912)",
      "LightEnable(0,1)",
      "SetRenderState(137,1)",
      "SetRenderState(139,3158064)",
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(g.textureFormat, plat::D3DFMT_A8R8G8B8);
  EXPECT_EQ(g.presentParams.BackBufferWidth, 640u);
  EXPECT_EQ(g.presentParams.BackBufferFormat, plat::D3DFMT_X8R8G8B8);
  // A window presents immediately even though the vsync switch is off; the interval test further
  // down covers the full-screen choices.
  EXPECT_EQ(g.presentParams.PresentationInterval, plat::D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_EQ(g.presentParams.AutoDepthStencilFormat, plat::D3DFMT_D16);
  EXPECT_NE(g.drawCache, nullptr);
  EXPECT_NE(g.backBuffer, nullptr);
  EXPECT_NE(g.depthSurface, nullptr);
  const std::vector<std::string> log = TakeLog();
  EXPECT_THAT(log, IsSupersetOf({"画面モードの取得に成功しました", "画面モードを現在のシステムと同じものに設定します",
                                 "Windowモードで起動します", "T&L HALの作成を試みます", "T&L HALを使用します"}));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// Three outcomes for render state 26 (dithering) have to stay apart: 32-bit textures send 0, as
// the creation test shows, 16-bit textures with lighting send 1, and 16-bit textures without
// lighting send no call for it at all.
TEST_F(CGraphicTest, SixteenBitTexturesDitherUnlessLightingIsOff) {
  for (const char* env : {"lightunuse=0\r\n", "lightunuse=1\r\n"}) {
    SCOPED_TRACE(env);
    WriteEnv(env);
    // Both passes share one recorder, so the first pass's dither call would otherwise still be
    // found in the second.
    recorder->ClearCalls();
    CGraphic g;
    ASSERT_TRUE(CreateWindowed(g, 16));
    EXPECT_EQ(g.textureFormat, plat::D3DFMT_A4R4G4B4);
    const auto dither = recorder->CallsStartingWith("SetRenderState(26,");
    if (g.lightUnuse) {
      EXPECT_THAT(dither, IsEmpty());
      // Light 0 and lighting stay off.
      EXPECT_THAT(recorder->Calls(), IsSupersetOf({"LightEnable(0,0)", "SetRenderState(137,0)"}));
    } else {
      EXPECT_THAT(dither, ElementsAre("SetRenderState(26,1)"));
    }
  }
}

// Depth 16 tries D3DFMT_R5G6B5 and then D3DFMT_X1R5G5B5, while depth 32 has only D3DFMT_X8R8G8B8
// and no fallback. The format of a case with created = false is a filler and is not compared.
TEST_F(CGraphicTest, FullScreenModeLadder) {
  struct Case {
    int depth;
    std::vector<plat::D3DFORMAT> rejected;
    bool created;
    plat::D3DFORMAT format;
    std::vector<std::string> lines;
    const char* absent;
  };
  const Case cases[] = {
      {16, {}, true, plat::D3DFMT_R5G6B5, {"フルスクリーンで起動します", "画面モードをD3DFMT_R5G6B5に設定します"}, nullptr},
      {16, {plat::D3DFMT_R5G6B5}, true, plat::D3DFMT_X1R5G5B5,
       {"画面モードD3DFMT_R5G6B5の取得に失敗しました", "画面モードをD3DFMT_X1R5G5B5に設定します"}, nullptr},
      {16, {plat::D3DFMT_R5G6B5, plat::D3DFMT_X1R5G5B5}, false, 0,
       {"画面モードD3DFMT_X1R5G5B5の取得に失敗しました", "フルスクリーン画面モードの取得は全て失敗しました",
        "画面デバイスの取得に失敗しました"},
       nullptr},
      {32, {}, true, plat::D3DFMT_X8R8G8B8, {"画面モードをD3DFMT_X8R8G8B8に設定します"}, nullptr},
      {32, {plat::D3DFMT_X8R8G8B8}, false, 0,
       {"画面モードD3DFMT_X8R8G8B8の取得に失敗しました", "画面モードの取得は全て失敗しました"},
       "フルスクリーン画面モードの取得は全て失敗しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " rejects " << c.rejected.size());
    recorder->ClearFailures();
    recorder->ClearCalls();
    plat::ClearRecordedMessageBoxes();
    // The failure key is the full call text, so only the listed format is refused and the next one
    // can still pass. For D3DFMT_X8R8G8B8 it reads CheckDeviceType(0,1,22,22,0); the last argument
    // is 0 for full screen, where the windowed tests have 1.
    for (plat::D3DFORMAT f : c.rejected)
      recorder->Fail("CheckDeviceType(0,1," + std::to_string(f) + "," + std::to_string(f) + ",0)",
                     plat::D3DERR_NOTAVAILABLE);
    CGraphic g;
    EXPECT_EQ(g.Create(nullptr, 640, 480, 32, 0, true, c.depth), c.created);
    const std::vector<std::string> log = TakeLog();
    EXPECT_THAT(log, IsSupersetOf(c.lines));
    // The two depths end with different summary lines, and the 32-bit one is the tail of the
    // 16-bit one. Contains compares whole lines, so it can tell them apart where a substring
    // search could not.
    if (c.absent) {
      EXPECT_FALSE(Contains(log, c.absent));
    }
    if (c.created) {
      EXPECT_EQ(g.presentParams.BackBufferFormat, c.format);
      EXPECT_EQ(g.presentParams.Windowed, 0);
      EXPECT_THAT(BoxTexts(), IsEmpty());
    } else {
      // When no mode is left, Create stops before asking for a device: one box is shown and no
      // CreateDevice call is recorded.
      EXPECT_THAT(BoxTexts(), ElementsAre("画面デバイスの取得に失敗しました"));
      EXPECT_THAT(recorder->CallsStartingWith("CreateDevice"), IsEmpty());
    }
  }
}

TEST_F(CGraphicTest, WindowModeFailsOverToTheReferenceQuestion) {
  for (bool refPasses : {true, false}) {
    SCOPED_TRACE(refPasses);
    recorder->ClearFailures();
    plat::ClearRecordedMessageBoxes();
    recorder->Fail("CheckDeviceType(0,1,22,22,1)", plat::D3DERR_NOTAVAILABLE);
    // Device type 2 is the reference rasterizer. Its check only decides which log line is written:
    // creation fails whether it passes or not, so both passes expect false and the same box.
    if (!refPasses) recorder->Fail("CheckDeviceType(0,2,22,22,1)", plat::D3DERR_NOTAVAILABLE);
    CGraphic g;
    EXPECT_FALSE(CreateWindowed(g));
    EXPECT_THAT(TakeLog(), IsSupersetOf({refPasses ? "Windowモード(HAL)の取得に失敗しました"
                                                   : "Windowモード(HAL&REF)の取得に失敗しました",
                                         "画面モードの取得は全て失敗しました"}));
    EXPECT_THAT(BoxTexts(), ElementsAre("画面デバイスの取得に失敗しました"));
  }
}

TEST_F(CGraphicTest, PresentationIntervalFollowsVsyncSwitchAndCapabilities) {
  struct Case {
    bool fullScreen;
    bool vsyncUnuse;
    uint8_t immediate, one;
    uint32_t interval;
    std::vector<std::string> lines;
  };
  const uint32_t IMM = plat::D3DPRESENT_INTERVAL_IMMEDIATE;
  // A window gets the immediate interval whatever the flags say. Full screen waits (interval 0)
  // when the switch allows it and interval one is supported; otherwise it wants the immediate
  // interval and falls back to 0 with an extra log line if that is unsupported. In the row true,
  // true, 0, 1 the switch refuses to wait, immediate is missing, and the result is 0 although
  // interval one is available.
  const Case cases[] = {
      {false, false, 1, 1, IMM, {}},
      {false, true, 0, 0, IMM, {}},
      {true, false, 1, 1, 0, {"VSYNCを待ちます"}},
      {true, true, 1, 1, IMM, {}},
      {true, true, 0, 1, 0, {"VSYNCを待ちません", "スクリーンの即時更新がなぜかサポートされていません"}},
      {true, false, 1, 0, IMM, {"VSYNCを待ちません"}},
      {true, false, 0, 0, 0, {"VSYNCを待ちません", "スクリーンの即時更新がなぜかサポートされていません"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fullScreen << c.vsyncUnuse << int(c.immediate) << int(c.one));
    WriteEnv(c.vsyncUnuse ? "vsyncwaitunuse=1\r\n" : "");
    CGraphic g;
    ASSERT_TRUE(g.Create(nullptr, 640, 480, 32, 0, c.fullScreen, 32));
    // Create fills these flags from the device capabilities, and it does so after it has chosen
    // the screen mode. They are therefore overwritten here and ChooseScreenMode is run a second
    // time, with the log emptied in between so that lines from Create cannot satisfy the check.
    g.immediateSupported = c.immediate;
    g.intervalOneSupported = c.one;
    TakeLog();
    ASSERT_TRUE(g.ChooseScreenMode());
    EXPECT_EQ(g.presentParams.PresentationInterval, c.interval);
    const std::vector<std::string> log = TakeLog();
    EXPECT_THAT(log, IsSupersetOf(c.lines));
    // IsSupersetOf accepts an empty list for any log, so the window cases need this separate check
    // that nothing about waiting was logged.
    if (c.lines.empty()) {
      EXPECT_FALSE(Contains(log, "VSYNCを待ちます"));
      EXPECT_FALSE(Contains(log, "VSYNCを待ちません"));
    }
  }
}

TEST_F(CGraphicTest, CapabilityLogSetsTheIntervalFlags) {
  // Capabilities must be set before Create, which reads them once. With only the ONE bit present,
  // the immediate flag has to drop from its starting value 1 to 0.
  recorder->caps.PresentationIntervals = plat::D3DPRESENT_INTERVAL_ONE;
  recorder->caps.TextureCaps = plat::D3DPTEXTURECAPS_SQUAREONLY;
  CGraphic g;
  ASSERT_TRUE(CreateWindowed(g));
  EXPECT_EQ(g.immediateSupported, 0);
  EXPECT_EQ(g.intervalOneSupported, 1);
  const std::vector<std::string> log = TakeLog();
  // The block is located by its first and last line, and the checks below index from the first: 1
  // to 13 are the values, 14 and 15 the interval lines. The closing line is not part of the
  // distance, so the expected total is 1 + 13 + 2 + 32 + 28 + 18 = 94.
  const auto begin = std::find_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("デバイス能力チェック開始", 0) == 0; });
  const auto end = std::find_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("デバイス能力チェック終了", 0) == 0; });
  // Assertions and not expectations, because the iterators are dereferenced and indexed right
  // afterwards.
  ASSERT_NE(begin, log.end());
  ASSERT_NE(end, log.end());
  EXPECT_EQ(*begin, "デバイス能力チェック開始－－－－－－－－－－－－－－－－－－－－－－－－");
  EXPECT_EQ(begin[1], "テクスチャ幅最大値： 4096");
  EXPECT_EQ(begin[7], "W ベース最大深度値： -2147483648");  // 1e10 is outside the int range
  EXPECT_EQ(begin[7], begin[8]);  // the depth line comes twice
  EXPECT_EQ(begin[14], "リフレッシュレート非同期更新：\t\t\t不可");
  EXPECT_EQ(begin[15], "リフレッシュレート同期更新：\t\t\t可");
  EXPECT_TRUE(Contains(log, "テクスチャのサイズが正方形である必要性：\t\t\tあり"));
  EXPECT_TRUE(Contains(log, "テクスチャの幅と高さが2の累乗である必要性：\t\t\tなし"));
  EXPECT_TRUE(Contains(log, "(DestBlendCaps)D3DPBLENDCAPS_ZERO：\t\t\t不可"));
  // 13 values, 2 interval lines, 32 device and raster lines, 28 blend lines, 18 texture lines.
  EXPECT_EQ(end - begin, 1 + 13 + 2 + 32 + 28 + 18);
}

TEST_F(CGraphicTest, CreationFailuresLogAndShowTheirBoxes) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, plat::HRESULT>> fail;
    bool noDirect3D;
    std::vector<std::string> lines;
    std::vector<std::string> boxes;
  };
  const plat::HRESULT F = plat::E_FAIL;
  // The boxes show how far a failure is reported. A failed display mode query gives two, one for
  // the query and one for the step that needed it. Failures after the device exists (capabilities,
  // render target, depth surface) are only logged, so their box lists are empty and Create just
  // returns false.
  const Case cases[] = {
      {"no Direct3D", {}, true,
       {"致命的エラー。Direct3D9の作成に失敗しました。", "【ヒント：マシン環境が正常でない可能性があります。】"},
       {"致命的エラー。Direct3D9 の作成に失敗しました"}},
      {"display mode", {{"GetAdapterDisplayMode", F}}, false,
       {"画面モードの取得に失敗しました", "画面デバイスの取得に失敗しました"},
       {"画面モードの取得に失敗しました", "画面デバイスの取得に失敗しました"}},
      {"no device", {{"CreateDevice", F}}, false,
       {"T&L HAL作成できず。T&L非使用HALの作成を試みます",
        "T&L非使用HAL作成できず。VMR9がREFモード未サポートの為、REFでの起動は行いません。",
        "致命的エラー。Direct3DDeviceの初期化に失敗しました。"},
       {"致命的エラー。Direct3DDeviceの初期化に失敗しました。"}},
      {"caps", {{"GetDeviceCaps", F}}, false,
       {"なぜかデバイス能力が取得できませんでした。正常動作は見込めません。", "デバイス情報の取得に失敗しました"}, {}},
      {"render target", {{"GetRenderTarget", F}}, false, {"GetRenderTargetに失敗しました"}, {}},
      {"depth surface", {{"GetDepthStencilSurface", F}}, false, {"GetDepthStencilSurfaceに失敗しました"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->ClearFailures();
    plat::ClearRecordedMessageBoxes();
    for (const auto& [key, hr] : c.fail) recorder->Fail(key, hr);
    if (c.noDirect3D) plat::SetDirect3DFactory([] { return nullptr; });
    // Declared outside the block because the object is destroyed at the block's end, and its
    // destructor's log lines are what the next TakeLog reads.
    bool noDevice;
    {
      CGraphic g;
      EXPECT_FALSE(CreateWindowed(g));
      EXPECT_THAT(TakeLog(), IsSupersetOf(c.lines));
      EXPECT_THAT(BoxTexts(), ElementsAreArray(c.boxes));
      noDevice = g.device == nullptr;
    }
    // The destructor of a failed creation asks no missing device for its memory figure.
    const std::vector<std::string> log = TakeLog();
    // Without a device the figure is 0. If creation failed later, the device is still there and
    // reports 268435456 bytes, which is 256 * 1024 * 1024.
    const char* figure = noDevice ? "マネージテクスチャ解放。テクスチャメモリ残り 0 [B]"
                                  : "マネージテクスチャ解放。テクスチャメモリ残り 268435456 [B]";
    EXPECT_TRUE(Contains(log, figure));
    EXPECT_EQ(log.back(), "CGraphic:解放");
    // The first case replaces the factory with one that returns null; the recording one has to be
    // back before the next case creates its object.
    plat::SetDirect3DFactory([r = recorder] { return plat::CreateRecordingDirect3D(r); });
  }
}

TEST_F(CGraphicTest, SoftwareVertexProcessingIsTheSecondChoice) {
  // The key includes the arguments, so only the first attempt fails; the plain key CreateDevice in
  // the test above fails both. The behaviour flags 68 (0x44) and 36 (0x24) differ in asking for
  // hardware (0x40) or software (0x20) vertex processing and share the multithreaded bit 0x04.
  recorder->Fail("CreateDevice(0,1,68)", plat::E_FAIL);
  CGraphic g;
  ASSERT_TRUE(CreateWindowed(g));
  EXPECT_THAT(recorder->CallsStartingWith("CreateDevice"), ElementsAre("CreateDevice(0,1,68)", "CreateDevice(0,1,36)"));
  EXPECT_TRUE(Contains(TakeLog(), "T&L非使用 HALを使用します"));
}

class RenderModeTest : public CGraphicTest {
 protected:
  // The settings file is written first because the constructor reads it. The fog fields get values
  // that differ from each other and from their defaults, so a recorded state shows which field it
  // came from. Clearing the calls at the end removes everything creation sent.
  void Make(const std::string& env = "") {
    WriteEnv(env);
    graphic = std::make_unique<CGraphic>();
    ASSERT_TRUE(CreateWindowed(*graphic));
    graphic->fogColor = 0x80102030;
    graphic->fogStart = 100.0f;
    graphic->litFogColor = 0x80405060;
    graphic->litFogEnd = 300.0f;
    recorder->ClearCalls();
  }
  std::unique_ptr<CGraphic> graphic;
};

TEST_F(RenderModeTest, TwoDimensionalModeSendsItsStatesInOrder) {
  Make();
  // The colour operation of stage 0 is sent twice: once as part of the mode and once more at the
  // end, because the separate operation cache was still unset. Code that compares whole lists has
  // to expect both.
  graphic->SetRenderMode(RENDER_2D, COLOROP_TEXTURE);
  EXPECT_EQ(recorder->Calls(),
            (std::vector<std::string>{"SetTextureStageState(0,4,4)", "SetTextureStageState(0,5,2)",
                                      "SetTextureStageState(0,6,1)", "SetTextureStageState(0,1,2)",
                                      "SetTextureStageState(0,2,2)", "SetTextureStageState(0,3,0)",
                                      "SetRenderState(22,1)", "SetRenderState(137,0)", "SetRenderState(28,0)",
                                      "SetRenderState(7,0)", "SetRenderState(14,0)", "SetSamplerState(0,1,3)",
                                      "SetSamplerState(0,2,3)", "SetRenderState(9,1)",
                                      "SetTextureStageState(0,1,2)"}));
  recorder->ClearCalls();
  graphic->SetRenderMode(RENDER_2D, COLOROP_TEXTURE);
  // Mode 7 is not a known mode. It sends no mode states and leaves the mode cache at RENDER_2D,
  // and since the colour operation is also unchanged, nothing is sent at all.
  graphic->SetRenderMode(7, COLOROP_TEXTURE);
  EXPECT_THAT(recorder->Calls(), IsEmpty());
  EXPECT_EQ(graphic->renderModeCache, RENDER_2D);
}

TEST_F(RenderModeTest, ModeAndColourOperationCachesAreIndependent) {
  Make();
  graphic->SetRenderMode(RENDER_2D, COLOROP_MODULATE2X);
  EXPECT_EQ(recorder->Calls().back(), "SetTextureStageState(0,1,5)");
  recorder->ClearCalls();
  // Both the mode and the operation change here. The mode's states go out first and the operation
  // last, so the requested operation is the one that stays on the stage.
  graphic->SetRenderMode(RENDER_3D_FOG, COLOROP_TEXTURE);
  // The mode's own COLOROP MODULATE, then SELECTARG1 because the operation changed.
  auto ops = recorder->CallsStartingWith("SetTextureStageState(0,1,");
  EXPECT_THAT(ops, ElementsAre("SetTextureStageState(0,1,4)", "SetTextureStageState(0,1,2)"));
  EXPECT_EQ(recorder->Calls().back(), "SetTextureStageState(0,1,2)");

  graphic->SetRenderMode(RENDER_2D, COLOROP_TEXTURE);
  recorder->ClearCalls();
  // Only the mode changes this time. The operation matches its cache and is not sent, which leaves
  // the mode's own value 4 as the only one; the cache goes on holding COLOROP_TEXTURE.
  graphic->SetRenderMode(RENDER_3D_FOG, COLOROP_TEXTURE);
  EXPECT_THAT(recorder->CallsStartingWith("SetTextureStageState(0,1,"), ElementsAre("SetTextureStageState(0,1,4)"));
  EXPECT_EQ(graphic->colorOpCache, COLOROP_TEXTURE);
  recorder->ClearCalls();
  graphic->SetRenderMode(RENDER_3D_FOG, 9);  // any other operation selects the texture
  EXPECT_THAT(recorder->Calls(), ElementsAre("SetTextureStageState(0,1,2)"));
}

TEST_F(RenderModeTest, FogAndLightSwitches) {
  struct Case {
    const char* env;
    int mode;
    std::vector<std::string> states;
  };
  // Fog distances are passed as the bit pattern of a float: 100.0f is 0x42C80000 or 1120403456,
  // 512.0f is 0x44000000 and 300.0f is 0x43960000.
  const std::string fogStart100 = "SetRenderState(36,1120403456)";
  const std::string fogEnd512 = "SetRenderState(37,1140850688)";
  const std::string litEnd300 = "SetRenderState(37,1133903872)";
  // Mode 1 takes fogColor (2148540464 is 0x80102030) and an end of 512, while mode 2 takes
  // litFogColor (2151698528 is 0x80405060) and litFogEnd. With fogunuse, state 28 turns fog off
  // but colour and distances are still sent; lightunuse changes only state 137 among the listed
  // ones. Mode 3 runs without fog.
  const Case cases[] = {
      {"", 1, {"SetRenderState(137,0)", "SetRenderState(28,1)", "SetRenderState(34,2148540464)", fogStart100, fogEnd512,
               "SetRenderState(38,1006834287)", "SetRenderState(140,3)", "SetRenderState(35,0)",
               "SetSamplerState(0,1,1)", "SetRenderState(9,2)"}},
      {"fogunuse=1\r\n", 1, {"SetRenderState(28,0)", "SetRenderState(34,2148540464)", fogStart100, fogEnd512}},
      {"", 2, {"SetRenderState(137,1)", "SetRenderState(28,1)", "SetRenderState(34,2151698528)", litEnd300}},
      {"lightunuse=1\r\n", 2, {"SetRenderState(137,0)", "SetRenderState(34,2151698528)"}},
      {"", 3, {"SetRenderState(28,0)", "SetRenderState(140,0)", "SetRenderState(35,0)", "SetSamplerState(0,5,2)",
               "SetSamplerState(0,1,3)", "SetRenderState(9,1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.env << c.mode);
    Make(c.env);
    graphic->SetRenderMode(c.mode, COLOROP_TEXTURE);
    const std::vector<std::string> calls = recorder->Calls();
    // Only the states that tell the cases apart are listed, hence a superset check. The two after
    // it are common to modes 1 to 3 and are the reverse of the 2D mode, which sends 1 for state 22
    // and 0 for state 7.
    EXPECT_THAT(calls, IsSupersetOf(c.states));
    EXPECT_TRUE(Contains(calls, "SetRenderState(22,3)"));
    EXPECT_TRUE(Contains(calls, "SetRenderState(7,1)"));
    if (c.mode == 3) {
      EXPECT_FALSE(Contains(calls, "SetRenderState(34,2148540464)"));
    }
    // Destroyed here because Make builds the new object before the assignment would release the
    // old one, and two would then exist at once.
    graphic.reset();
  }
}

TEST_F(CGraphicTest, ClearLogsAFailure) {
  CGraphic g;
  ASSERT_TRUE(CreateWindowed(g));
  recorder->ClearCalls();
  TakeLog();
  g.Clear();
  // The flags value 3 clears colour and depth together; the colour 4278190080 is 0xFF000000,
  // opaque black, with depth 1 and stencil 0.
  EXPECT_THAT(recorder->Calls(), ElementsAre("Clear(0,3,4278190080,1,0)"));
  EXPECT_THAT(TakeLog(), IsEmpty());
  recorder->Fail("Clear", plat::D3DERR_INVALIDCALL, 1);
  g.Clear();
  EXPECT_THAT(TakeLog(), ElementsAre("CGraphic:バッファのクリアに失敗しました。"));
}

class RecoverTest : public CGraphicTest {
 protected:
  // The clock has to be replaced before a recovery runs, or its waits would really sleep. The
  // render texture object is created so that a recovery has a target to make again, and the calls
  // and log of the set-up are dropped.
  void SetUp() override {
    CGraphicTest::SetUp();
    plat::SetClockSource(&clock);
    graphic = std::make_unique<CGraphic>();
    ASSERT_TRUE(CreateWindowed(*graphic));
    ASSERT_TRUE(graphic->CreateTextureObject(TEX_RENDTEX));
    recorder->ClearCalls();
    TakeLog();
  }
  void TearDown() override {
    // The object goes first, while clock and factory are still in place. The clock source is then
    // unset because it points to a member of this fixture.
    graphic.reset();
    plat::SetClockSource(nullptr);
    CGraphicTest::TearDown();
  }
  // Recover gets the code as an argument but also updates lastPresentResult, so both are set as
  // after a failed present. A test can then see whether the code was cleared to 0 (recovered) or
  // kept (to be tried again).
  bool Lost(plat::HRESULT hr) {
    graphic->lastPresentResult = hr;
    return graphic->Recover(hr);
  }
  SleepRecorder clock;
  std::unique_ptr<CGraphic> graphic;
};

TEST_F(RecoverTest, CodesThatNeedNoReset) {
  EXPECT_TRUE(Lost(plat::S_FALSE));
  EXPECT_FALSE(Lost(plat::D3DERR_DRIVERINTERNALERROR));
  EXPECT_TRUE(Lost(plat::D3DERR_INVALIDCALL));
  EXPECT_EQ(graphic->lastPresentResult, plat::D3DERR_INVALIDCALL);  // tried again after the next frame
  EXPECT_THAT(TakeLog(), ElementsAre("ロストした画面デバイスのリセットに失敗しました",
                                     "パラメタの値が無効につきレンダリングできません"));
  EXPECT_THAT(recorder->Calls(), IsEmpty());
}

TEST_F(RecoverTest, LostForSeveralFramesThenReset) {
  // The answers are used up one per Recover call: two frames find the device still lost, and the
  // third is told that it can be reset.
  recorder->Sequence("TestCooperativeLevel", {plat::D3DERR_DEVICELOST, plat::D3DERR_DEVICELOST, plat::D3DERR_DEVICENOTRESET});
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_TRUE(Lost(plat::D3DERR_DEVICELOST));
    EXPECT_EQ(graphic->lastPresentResult, plat::D3DERR_DEVICELOST);
  }
  // One wait of 10 ms per lost frame keeps the game from spinning while the device is away; the
  // third call has not happened yet.
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{10, 10}));
  EXPECT_THAT(recorder->CallsStartingWith("Reset"), IsEmpty());
  EXPECT_TRUE(Lost(plat::D3DERR_DEVICELOST));
  EXPECT_EQ(graphic->lastPresentResult, 0);
  const std::vector<std::string> calls = recorder->Calls();
  // The arguments are width, height, format, windowed and presentation interval; 2147483648 is
  // 0x80000000, the immediate interval.
  const auto reset = std::find(calls.begin(), calls.end(), "Reset(640,480,22,1,2147483648)");
  ASSERT_NE(reset, calls.end());
  // Surfaces are taken again and the render texture makes its targets again after the reset.
  EXPECT_THAT(std::vector<std::string>(reset, calls.end()),
              IsSupersetOf({"GetRenderTarget(0)", "GetDepthStencilSurface()", "CreateTexture(1024,512,1,1,22,0)"}));
  const std::vector<std::string> log = TakeLog();
  EXPECT_EQ(log.back(), "デバイス復旧プロセスを全て通過しました");
  // Movie and font slots are empty here: each walk reports them.
  EXPECT_EQ(std::count(log.begin(), log.end(), "テクスチャオブジェクト14のゲットに失敗しました"), 2);
}

TEST_F(RecoverTest, ResetSendsTheCreationStatesAgainAndTheNextDrawItsWholeMode) {
  const struct {
    int colorOp;
    const char* sent;
  } cases[] = {{COLOROP_MODULATE2X, "SetTextureStageState(0,1,5)"}, {COLOROP_TEXTURE, "SetTextureStageState(0,1,2)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colorOp);
    // Fills both caches with exactly the request that is repeated after the reset. Without a reset
    // that repeat would send nothing, so calls seen later prove that the reset emptied the caches.
    graphic->SetRenderMode(RENDER_2D, c.colorOp);
    recorder->ClearCalls();
    recorder->Sequence("TestCooperativeLevel", {plat::D3DERR_DEVICENOTRESET});
    ASSERT_TRUE(Lost(plat::D3DERR_DEVICELOST));
    std::vector<std::string> calls = recorder->Calls();
    const auto reset = std::find(calls.begin(), calls.end(), "Reset(640,480,22,1,2147483648)");
    ASSERT_NE(reset, calls.end());
    // Only state and light calls are kept. Their order must equal the one at creation, since a
    // reset puts the device's states back to their defaults; surfaces and targets are left to the
    // other recovery tests.
    std::vector<std::string> states;
    for (auto it = reset; it != calls.end(); ++it)
      if (it->rfind("Set", 0) == 0 || it->rfind("LightEnable", 0) == 0) states.push_back(*it);
    EXPECT_EQ(states, (std::vector<std::string>{
                          "SetRenderState(26,0)", "SetRenderState(14,1)", "SetRenderState(7,1)",
                          "SetLight(0,3,1,0.8,0.8,1,1000,0.706912,-0.0234854,0.706912)", "LightEnable(0,1)",
                          "SetRenderState(137,1)", "SetRenderState(139,3158064)"}));

    // The same request as before the reset sends the mode's states and the colour operation again:
    // the reset device's stage 0 modulates.
    recorder->ClearCalls();
    graphic->SetRenderMode(RENDER_2D, c.colorOp);
    calls = recorder->Calls();
    EXPECT_THAT(calls, IsSupersetOf({"SetTextureStageState(0,4,4)", "SetRenderState(137,0)", "SetRenderState(7,0)"}));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), c.sent);
    // Outside the modes, only the colour operation is ever sent: after a reset too.
    recorder->Sequence("TestCooperativeLevel", {plat::D3DERR_DEVICENOTRESET});
    ASSERT_TRUE(Lost(plat::D3DERR_DEVICELOST));
    recorder->ClearCalls();
    // Mode 7 sends no states of its own, so the single call left is the colour operation, and it
    // is sent because the reset also cleared that cache.
    graphic->SetRenderMode(7, c.colorOp);
    EXPECT_THAT(recorder->Calls(), ElementsAre(c.sent));
  }
}

TEST_F(RecoverTest, WithoutABackBufferNothingIsCapturedAndNoTargetIsMade) {
  recorder->Sequence("TestCooperativeLevel", {plat::D3DERR_DEVICENOTRESET});
  // A reset that fails once is the way to get an object without a back buffer: the surface is
  // given up before the reset and not taken again after a failure.
  recorder->Fail("Reset", plat::D3DERR_DEVICELOST, 1);
  ASSERT_FALSE(Lost(plat::D3DERR_DEVICELOST));
  ASSERT_EQ(graphic->backBuffer, nullptr);
  EXPECT_FALSE(graphic->CaptureBackBuffer());
  auto* rendTexture = dynamic_cast<CRendTexture*>(graphic->TextureAt(TEX_RENDTEX));
  ASSERT_NE(rendTexture, nullptr);
  TakeLog();
  recorder->ClearCalls();
  // Without a back buffer, Create has to stop before it asks the device for a texture; it logs one
  // line and leaves the texture pointer null.
  EXPECT_FALSE(rendTexture->Create());
  EXPECT_EQ(rendTexture->texture, nullptr);
  EXPECT_THAT(recorder->CallsStartingWith("CreateTexture"), IsEmpty());
  EXPECT_THAT(TakeLog(), ElementsAre("CRendTexture:レンダターゲットテクスチャの作成に失敗しました。メソッドが無効です"));
}

TEST_F(RecoverTest, FailedResetKeepsTheDeviceLost) {
  struct Case {
    plat::HRESULT presentResult;
    plat::HRESULT resetResult;
    bool logged;
    bool sleeps;
  };
  // The reset's own result decides what happens. D3DERR_DEVICELOST is logged and followed by a
  // wait, invalid call and the two out-of-memory codes are logged without one, and E_FAIL is
  // neither logged nor waited for. The way into the reset makes no difference to this.
  const Case cases[] = {
      {plat::D3DERR_DEVICELOST, plat::D3DERR_DEVICELOST, true, true},
      {plat::D3DERR_DEVICELOST, plat::D3DERR_INVALIDCALL, true, false},
      {plat::D3DERR_DEVICELOST, plat::E_OUTOFMEMORY, true, false},
      {plat::D3DERR_DEVICELOST, plat::E_FAIL, false, false},
      {plat::E_FAIL, plat::D3DERR_DEVICELOST, true, true},
      {plat::E_FAIL, plat::D3DERR_OUTOFVIDEOMEMORY, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.presentResult << " " << c.resetResult);
    recorder->ClearCalls();
    clock.sleeps.clear();
    TakeLog();
    // Only a lost device is first asked whether it can be reset, so only those cases queue an
    // answer; E_FAIL reaches the reset without one.
    if (c.presentResult == plat::D3DERR_DEVICELOST) recorder->Sequence("TestCooperativeLevel", {plat::D3DERR_DEVICENOTRESET});
    recorder->Fail("Reset", c.resetResult, 1);
    EXPECT_FALSE(Lost(c.presentResult));
    // The code is kept after a failed reset, so the next frame enters recovery the same way; the
    // attempt after the loop succeeds and clears it to 0.
    EXPECT_EQ(graphic->lastPresentResult, c.presentResult);
    EXPECT_EQ(Contains(TakeLog(), "画面デバイスのResetに失敗しました"), c.logged);
    EXPECT_EQ(clock.sleeps.size(), c.sleeps ? 1u : 0u);
    // Nothing is taken from the device that failed to reset.
    const std::vector<std::string> calls = recorder->Calls();
    const auto reset = std::find_if(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("Reset(", 0) == 0; });
    ASSERT_NE(reset, calls.end());
    EXPECT_EQ(reset + 1, calls.end());
  }
  // The next frame's attempt succeeds.
  recorder->Sequence("TestCooperativeLevel", {plat::D3DERR_DEVICENOTRESET});
  EXPECT_TRUE(Lost(plat::D3DERR_DEVICELOST));
  EXPECT_EQ(graphic->lastPresentResult, 0);
}

TEST_F(RecoverTest, OtherFailureChoosesTheModeAgainAndResets) {
  EXPECT_TRUE(Lost(plat::E_FAIL));
  EXPECT_EQ(graphic->lastPresentResult, 0);
  const std::vector<std::string> calls = recorder->Calls();
  ASSERT_FALSE(calls.empty());
  // A failure other than a lost device starts by choosing the screen mode again, so the display
  // mode is read before anything else. This path writes its own opening line and not the closing
  // line of the lost-device path.
  EXPECT_EQ(calls[0], "GetAdapterDisplayMode(0)");
  EXPECT_THAT(calls, IsSupersetOf({"Reset(640,480,22,1,2147483648)", "GetRenderTarget(0)", "CreateTexture(1024,512,1,1,22,0)"}));
  const std::vector<std::string> log = TakeLog();
  EXPECT_EQ(log.front(), "Direct3DDeviceがロストしました。復旧を行います");
  EXPECT_FALSE(Contains(log, "デバイス復旧プロセスを全て通過しました"));

  // If the mode cannot be chosen, recovery fails with a log line and only the box of the query
  // itself. Create shows a second box for the same failure.
  recorder->Fail("GetAdapterDisplayMode", plat::E_FAIL, 1);
  plat::ClearRecordedMessageBoxes();
  EXPECT_FALSE(Lost(plat::E_FAIL));
  EXPECT_TRUE(Contains(TakeLog(), "画面デバイスの作成に失敗しました"));
  EXPECT_THAT(BoxTexts(), ElementsAre("画面モードの取得に失敗しました"));
}

}  // namespace
