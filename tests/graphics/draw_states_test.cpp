// The device calls the draw routines and the frame render send, on the recording device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "graphics/CRendTexture.h"
#include "graphics/CXFile.h"
#include "platform/gfx/Recording.h"
#include "tests/graphics/DrawTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Runs the drawing code against a recording device, which turns calls into strings, and checks
// those strings, their number and their order. SetUp installs the recorder before the graphic
// object is created and then discards the calls of that creation, so a test sees just its own.
// Sprites and models go through the cache and Flush, through a whole Render, or straight to a
// texture object. Device state carries over from one draw to the next, so the order of commands
// affects what is sent. The later tests cover the render texture behind Render and
// CaptureBackBuffer, with failures planted through the recorder.
constexpr int SLOT = 3;

// Render states, sampler states and draws of the calls, in order; everything else is left out.
std::vector<std::string> StatesAndDraws(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The "0,1," lets through just the colour operation of texture stage 0.
    if (c.rfind("SetRenderState(", 0) == 0 || c.rfind("SetSamplerState(", 0) == 0 ||
        c.rfind("DrawPrimitiveUP(", 0) == 0 || c.rfind("SetTextureStageState(0,1,", 0) == 0) {
      out.push_back(c);
    }
  }
  return out;
}

class DrawStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda copies the shared pointer, so the factory keeps the recorder alive until TearDown
    // replaces it with an empty one.
    plat::SetDirect3DFactory([r = recorder] { return plat::CreateRecordingDirect3D(r); });
    ASSERT_TRUE(graphic.Create(nullptr, 640, 480, 32, 0, false, 32));
    graphic.textureSlots[SLOT] =
        boost::make_shared<drawtest::SizedTexture>(&graphic, 256, 256, std::vector<plat::RECT>{{0, 0, 32, 16}});
    // Owned by graphic and fetched only after Create; the tests borrow the pointer and never
    // delete it.
    cache = graphic.drawCache.get();
    recorder->ClearCalls();
  }
  // The factory is set outside the fixture's own members, so leaving it in place would hand this
  // recorder to whatever creates a device next.
  void TearDown() override { plat::SetDirect3DFactory({}); }

  SpriteItem Item(int32_t blendMode, uint32_t color = 0xFFFFFF) const {
    SpriteItem item{};
    item.layer = 1;
    item.x = 100;
    item.y = 50;
    item.textureSlot = SLOT;
    item.scaleX = item.scaleY = item.scaleZ = 1.0f;
    item.blendMode = blendMode;
    item.alpha = 255;
    item.color = color;
    return item;
  }

  q7test::ScopedTempDir dir;
  std::shared_ptr<plat::GfxRecorder> recorder = std::make_shared<plat::GfxRecorder>();
  CGraphic graphic;
  CDrawCache* cache = nullptr;
};

// Blend states of one sprite: what follows its SetFVF up to its draw.
std::vector<std::string> SpriteStates(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  bool inSprite = false;
  for (const std::string& c : calls) {
    // Each SetFVF(324) starts the list afresh and the first draw after it ends the search, so with
    // several sprites in the calls only the first is reported.
    if (c == "SetFVF(324)") {
      inSprite = true;
      out.clear();
    } else if (inSprite && c.rfind("DrawPrimitiveUP(", 0) == 0) {
      return out;
    } else if (inSprite && c.rfind("SetTexture(", 0) != 0) {
      // The parenthesis in the prefix matters: SetTexture is skipped, while a SetTextureStageState
      // call would stay in the result.
      out.push_back(c);
    }
  }
  // Reached when no draw followed; the result is then whatever was gathered, or empty if no sprite
  // began.
  return out;
}

// Spells a call the way the recorder writes it: RS(27, 1) gives SetRenderState(27,1), without a
// space after the comma.
std::string RS(int state, int value) { return "SetRenderState(" + std::to_string(state) + "," + std::to_string(value) + ")"; }
std::string SS(int type, int value) { return "SetSamplerState(0," + std::to_string(type) + "," + std::to_string(value) + ")"; }

TEST_F(DrawStatesTest, BlendTableOfTheSpriteRoutines) {
  // ALPHABLENDENABLE 27, DESTBLEND 20, SRCBLEND 19; MAG 5, MIN 6, MIP 7 (NONE 0, LINEAR 2).
  const std::vector<std::string> pointFilters = {SS(5, 0), SS(6, 0), SS(7, 0)};
  // Puts the three blend states in front of the filters. For instance, blend(6, 5, pointFilters)
  // expects states 27, 20 and 19 set to 1, 6 and 5, then three sampler states set to 0.
  auto blend = [](int dest, int src, std::vector<std::string> filters) {
    std::vector<std::string> v = {RS(27, 1), RS(20, dest), RS(19, src)};
    v.insert(v.end(), filters.begin(), filters.end());
    return v;
  };
  // The index is the blend mode. Modes 6 to 10 repeat the factors of modes 1 to 5 with linear
  // filters, and among them only mode 7 also sends the MIP filter. Mode 0 sends its two factors
  // without enabling blending, and mode 11 sends nothing.
  const std::vector<std::string> expected[12] = {
      {RS(20, 1), RS(19, 2)},
      blend(6, 5, pointFilters),
      blend(2, 5, pointFilters),
      blend(3, 1, pointFilters),
      blend(3, 1, pointFilters),
      blend(1, 10, pointFilters),
      blend(6, 5, {SS(5, 2), SS(6, 2)}),
      blend(2, 5, {SS(5, 2), SS(6, 2), SS(7, 0)}),
      blend(3, 1, {SS(5, 2), SS(6, 2)}),
      blend(3, 1, {SS(5, 2), SS(6, 2)}),
      blend(1, 10, {SS(5, 2), SS(6, 2)}),
      {},
  };
  CTextureBase* object = graphic.TextureAt(SLOT);
  for (int mode = 0; mode <= 11; ++mode) {
    SCOPED_TRACE(mode);
    const DrawCommand command = drawtest::SpriteCommand({0, 0, 32, 16}, 100, 50, mode);
    // SpriteStates stops at the first sprite it finds, so without clearing, every pass would
    // report mode 0 again.
    recorder->ClearCalls();
    object->DrawSprite(command);
    EXPECT_THAT(SpriteStates(recorder->Calls()), ElementsAreArray(expected[mode]));
    // The copy routine switches blending off for mode 0 and leaves the factors.
    recorder->ClearCalls();
    object->DrawSpriteWithTexture(command, nullptr);
    if (mode == 0) {
      EXPECT_THAT(SpriteStates(recorder->Calls()), ElementsAre(RS(27, 0)));
    } else {
      EXPECT_THAT(SpriteStates(recorder->Calls()), ElementsAreArray(expected[mode]));
    }
  }
}

TEST_F(DrawStatesTest, CommandsInheritTheStatesTheyDoNotSend) {
  // Mode 0 after mode 6 keeps the linear filters; mode 11 sends nothing and still draws. The
  // first draw of a new device also sends its colour operation after the mode's states.
  cache->AddSprite(Item(6), DRAW_SPRITE);
  cache->AddSprite(Item(0), DRAW_SPRITE);
  cache->AddSprite(Item(11), DRAW_SPRITE);
  cache->Flush(1);
  // Read the list in groups: the 2D state set up to RS(9, 1), the colour operation, five states
  // and a draw for mode 6, two factors and a draw for mode 0, then a bare draw for mode 11.
  // Blending stays enabled after mode 6, since neither later mode sends state 27.
  EXPECT_THAT(StatesAndDraws(recorder->Calls()),
              ElementsAre("SetTextureStageState(0,1,2)", RS(22, 1), RS(137, 0), RS(28, 0), RS(7, 0), RS(14, 0), SS(1, 3),
                          SS(2, 3), RS(9, 1), "SetTextureStageState(0,1,2)", RS(27, 1), RS(20, 6), RS(19, 5),
                          SS(5, 2), SS(6, 2), "DrawPrimitiveUP(5,2,28)", RS(20, 1), RS(19, 2), "DrawPrimitiveUP(5,2,28)",
                          "DrawPrimitiveUP(5,2,28)"));
}

TEST_F(DrawStatesTest, OnlyExactWhiteDrawsUntinted) {
  // COLOROP 1: SELECTARG1 2, MODULATE2X 5, MODULATE 4 (wave sprites).
  for (uint32_t color : {0xFFFFFEu, 0xFFFFFFu, 0xFFFFFFFFu, 0x808080u}) cache->AddSprite(Item(1, color), DRAW_SPRITE);
  // This item is plain white, yet it ends with operation 4: the wave kind decides here, not the
  // colour.
  SpriteItem wave = Item(1);
  cache->AddSpritePart(wave, DRAW_WAVE_SPRITE, 1.0f);
  cache->Flush(1);
  std::vector<std::string> ops;
  for (const std::string& c : recorder->CallsStartingWith("SetTextureStageState(0,1,")) ops.push_back(c);
  // The first entry is the mode's own state set; then one change per change of tint.
  EXPECT_THAT(ops, ElementsAre("SetTextureStageState(0,1,2)", "SetTextureStageState(0,1,5)",
                               "SetTextureStageState(0,1,2)", "SetTextureStageState(0,1,5)",
                               "SetTextureStageState(0,1,4)"));
}

TEST_F(DrawStatesTest, ModelsChooseTheirRenderModeBySlot) {
  // Empty CXFile objects are enough, because the test needs only occupied slots; the slot number
  // selects the mode.
  for (int slot : {0, 3, 6}) graphic.xfileSlots[slot] = boost::make_shared<CXFile>(&graphic);
  struct Case {
    int32_t slot;
    int32_t mode;
  };
  for (const Case& c : {Case{3, RENDER_3D_PLAIN}, Case{6, RENDER_3D_LIT_FOG}, Case{0, RENDER_3D_FOG}}) {
    cache->Clear();
    ModelItem model{};
    // The layer stays 0 from the value initialisation, which is why layer 0 is flushed.
    model.xfileSlot = c.slot;
    cache->AddModel(model, DRAW_MODEL);
    cache->Flush(0);
    EXPECT_EQ(graphic.renderModeCache, c.mode) << c.slot;
  }
  // An empty X-file slot draws nothing and logs nothing.
  cache->Clear();
  ModelItem missing{};
  missing.xfileSlot = 5;
  cache->AddModel(missing, DRAW_MODEL);
  recorder->ClearCalls();
  cache->Flush(0);
  EXPECT_THAT(recorder->Calls(), IsEmpty());
}

TEST_F(DrawStatesTest, FlushDrawsALayerAgainAndSkipsEmptiedSlots) {
  cache->AddSprite(Item(1), DRAW_SPRITE);
  cache->Flush(1);
  cache->Flush(1);
  // Flush leaves the commands in place, so the two calls for layer 1 give two draws. Layers 8 and
  // -1 lie just outside 0 to 7 and add none.
  cache->Flush(8);
  cache->Flush(-1);
  EXPECT_EQ(recorder->CallsStartingWith("DrawPrimitiveUP").size(), 2u);
  // A stored command refers to its texture by slot, and the lookup happens at flush time. Once the
  // slot is emptied, the same command draws nothing and the miss is logged.
  graphic.textureSlots[SLOT].reset();
  recorder->ClearCalls();
  cache->Flush(1);
  EXPECT_THAT(recorder->CallsStartingWith("DrawPrimitiveUP"), IsEmpty());
  EXPECT_EQ(q7test::ReadFile("KST2.LOG").find("テクスチャオブジェクト3のゲットに失敗しました") != std::string::npos, true);
}

TEST_F(DrawStatesTest, RenderSequenceWithTheDarkenOverlay) {
  // Made before the loop because Render creates a missing render texture itself, which would add
  // creation calls to the first recorded frame.
  graphic.CreateTextureObject(TEX_RENDTEX);
  // 1 and 4 are the ends of the range that draws the overlay; 0 and 5 are its nearest neighbours
  // outside.
  for (int32_t level : {0, 1, 4, 5}) {
    SCOPED_TRACE(level);
    graphic.darkenLevel = level;
    cache->Clear();
    cache->AddSprite(Item(1), DRAW_SPRITE);
    recorder->ClearCalls();
    EXPECT_TRUE(graphic.Render());
    const std::vector<std::string> calls = recorder->Calls();
    // Stops the test before the fixed indexes and size() - 2 could read outside the list.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "SetRenderTarget(0)");
    EXPECT_EQ(calls[1], "SetFVF(324)");
    EXPECT_EQ(calls[2], "BeginScene()");
    // 4278190080 is 0xFF000000, opaque black, and the flags value 3 clears the colour target and
    // the depth buffer together.
    EXPECT_EQ(calls[3], "Clear(0,3,4278190080,1,0)");
    EXPECT_EQ(calls[calls.size() - 2], "EndScene()");
    EXPECT_EQ(calls.back(), "Present()");
    const bool overlay = level >= 1 && level <= 4;
    // The overlay is told apart by 20-byte vertices in format 68; the sprite of the same frame
    // uses 28 and 324 and is not counted.
    EXPECT_EQ(recorder->CallsStartingWith("DrawPrimitiveUP(5,2,20)").size(), overlay ? 1u : 0u);
    EXPECT_EQ(recorder->CallsStartingWith("SetFVF(68)").size(), overlay ? 1u : 0u);
  }
}

TEST_F(DrawStatesTest, FailedPresentIsKeptUntilTheNextSucceeds) {
  graphic.CreateTextureObject(TEX_RENDTEX);
  // Only one failure is armed, so the second Render meets a working Present and overwrites the
  // kept code with 0.
  recorder->Fail("Present", plat::D3DERR_DEVICELOST, 1);
  EXPECT_FALSE(graphic.Render());
  EXPECT_EQ(graphic.lastPresentResult, plat::D3DERR_DEVICELOST);
  EXPECT_TRUE(graphic.Render());
  EXPECT_EQ(graphic.lastPresentResult, 0);
}

TEST_F(DrawStatesTest, AfterImageTargetsAlternate) {
  graphic.CreateTextureObject(TEX_RENDTEX);
  auto* rend = dynamic_cast<CRendTexture*>(graphic.TextureAt(TEX_RENDTEX));
  ASSERT_NE(rend, nullptr);
  graphic.afterImageFlags = 1;
  recorder->ClearCalls();
  // The cache holds no commands in this test, so the counted draws come from the after-image steps
  // alone.
  graphic.Render();
  EXPECT_EQ(rend->frameCounter, 1);
  // The first frame has no previous one: only the copy to the back buffer draws.
  EXPECT_EQ(recorder->CallsStartingWith("DrawPrimitiveUP(5,2,28)").size(), 1u);
  EXPECT_EQ(recorder->CallsStartingWith("SetViewport(0,0,640,480,0,0.99999)").size(), 1u);
  EXPECT_EQ(graphic.renderModeCache, 4);
  recorder->ClearCalls();
  graphic.Render();
  EXPECT_EQ(rend->frameCounter, 2);
  // The second frame has a predecessor, so one draw for the after-image joins the copy to the back
  // buffer.
  EXPECT_EQ(recorder->CallsStartingWith("DrawPrimitiveUP(5,2,28)").size(), 2u);
  // The after-image starts from the whole 2D state set (depth test off, as the copy sets it again).
  EXPECT_EQ(recorder->CallsStartingWith("SetRenderState(22,1)").size(), 1u);
  EXPECT_EQ(recorder->CallsStartingWith("SetRenderState(7,0)").size(), 2u);
  // With this set, the counter returns to 0 instead of reaching 3, although afterImageFlags is
  // still 1.
  graphic.blurUnuse = 1;
  graphic.Render();
  EXPECT_EQ(rend->frameCounter, 0);
}

TEST_F(DrawStatesTest, RenderTextureLayouts) {
  for (bool square : {false, true}) {
    SCOPED_TRACE(square);
    // A back buffer of 640 by 480 gets a target of 1024 by 512, or 1024 by 1024 when the device
    // takes only square textures.
    recorder->caps.TextureCaps = square ? plat::D3DPTEXTURECAPS_SQUAREONLY : 0;
    recorder->ClearCalls();
    ASSERT_TRUE(graphic.CreateTextureObject(TEX_RENDTEX));
    // Fetched again on each pass, because making the slot anew may replace the object and leave an
    // earlier pointer dangling.
    auto* rend = dynamic_cast<CRendTexture*>(graphic.TextureAt(TEX_RENDTEX));
    const std::string size = square ? "1024,1024" : "1024,512";
    EXPECT_EQ(recorder->CallsStartingWith("CreateTexture(" + size + ",1,1,").size(), 2u);
    EXPECT_EQ(recorder->CallsStartingWith("CreateDepthStencilSurface(" + size + ",80,").size(), 1u);
    EXPECT_EQ(rend->imageInfo.Width, 1024u);
    EXPECT_EQ(rend->imageInfo.Height, square ? 1024u : 512u);
    ASSERT_EQ(rend->rects.size(), 3u);
    EXPECT_EQ(rend->rects[0].right, 640);
    EXPECT_EQ(rend->rects[2].bottom, 960);
    EXPECT_FLOAT_EQ(rend->viewport.MaxZ, 0.99999f);
    // A device reset: release (twice is harmless) and make again.
    rend->frameCounter = 7;
    rend->ReleaseTargets();
    rend->ReleaseTargets();
    EXPECT_EQ(rend->texture, nullptr);
    EXPECT_TRUE(rend->Create());
    EXPECT_EQ(rend->frameCounter, 0);
    EXPECT_EQ(rend->rects.size(), 3u);
  }
  EXPECT_NE(q7test::ReadFile("KST2.LOG").find(
                "CRendTexture:お使いのビデオカードは正方形テクスチャしかサポートされていません。"),
            std::string::npos);
}

TEST_F(DrawStatesTest, RenderTextureFailuresAreLoggedByCause) {
  graphic.CreateTextureObject(TEX_RENDTEX);
  auto* rend = dynamic_cast<CRendTexture*>(graphic.TextureAt(TEX_RENDTEX));
  struct Case {
    const char* call;
    plat::HRESULT hr;
    const char* line;
  };
  const Case cases[] = {
      {"CreateTexture", plat::E_OUTOFMEMORY, "CRendTexture:レンダターゲットテクスチャの作成に失敗しました。メモリが足りません"},
      {"CreateTexture", plat::D3DERR_OUTOFVIDEOMEMORY,
       "CRendTexture:レンダターゲットテクスチャの作成に失敗しました。テクスチャメモリが足りません"},
      {"CreateTexture", plat::D3DERR_INVALIDCALL, "CRendTexture:レンダターゲットテクスチャの作成に失敗しました。メソッドが無効です"},
      {"CreateDepthStencilSurface", plat::E_FAIL, "CRendTexture:Zバッファの作成に失敗しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    rend->ReleaseTargets();
    // Emptied for each case, so that a line found below was written by this Create and not by an
    // earlier one.
    q7test::WriteFile("KST2.LOG", "");
    // Armed after the release and for one call only. In the last case the textures are made and
    // just the depth surface fails, yet Create as a whole returns false.
    recorder->Fail(c.call, c.hr, 1);
    EXPECT_FALSE(rend->Create());
    EXPECT_NE(q7test::ReadFile("KST2.LOG").find(c.line), std::string::npos);
  }
}

TEST_F(DrawStatesTest, CaptureNeedsATargetAsLargeAsTheBackBuffer) {
  EXPECT_FALSE(graphic.CaptureBackBuffer());  // no render texture yet
  EXPECT_NE(q7test::ReadFile("KST2.LOG").find("テクスチャオブジェクト2のゲットに失敗しました"), std::string::npos);
  graphic.CreateTextureObject(TEX_RENDTEX);
  recorder->ClearCalls();
  EXPECT_TRUE(graphic.CaptureBackBuffer());
  EXPECT_EQ(recorder->CallsStartingWith("StretchRect(").size(), 1u);
  // A target smaller than the back buffer is not copied into.
  auto* rend = dynamic_cast<CRendTexture*>(graphic.TextureAt(TEX_RENDTEX));
  // Gives up the old reference first; CreateTexture overwrites the pointer, and the texture would
  // otherwise leak.
  plat::SafeRelease(rend->texture);
  // 512 covers the back buffer's height of 480 but not its width of 640, so one short side is
  // enough to refuse the copy.
  graphic.device->CreateTexture(512, 512, 1, plat::D3DUSAGE_RENDERTARGET, plat::D3DFMT_X8R8G8B8,
                                plat::D3DPOOL_DEFAULT, &rend->texture);
  recorder->ClearCalls();
  EXPECT_FALSE(graphic.CaptureBackBuffer());
  EXPECT_THAT(recorder->CallsStartingWith("StretchRect("), IsEmpty());
}

TEST_F(DrawStatesTest, RenderMakesTheRenderTextureWhenMissing) {
  EXPECT_EQ(graphic.TextureAt(TEX_RENDTEX), nullptr);
  EXPECT_TRUE(graphic.Render());
  EXPECT_NE(dynamic_cast<CRendTexture*>(graphic.TextureAt(TEX_RENDTEX)), nullptr);
  const std::string log = q7test::ReadFile("KST2.LOG");
  const size_t miss = log.find("テクスチャオブジェクト2のゲットに失敗しました");
  ASSERT_NE(miss, std::string::npos);
  // Searching from miss onwards proves the order: the failed lookup is logged first and the
  // creation after it, within a single Render that still succeeds.
  EXPECT_NE(log.find("テクスチャオブジェクト2の作成に成功しました", miss), std::string::npos);
}

}  // namespace
