// The movie texture and its presenter on the recording device: movies switched off, the render
// target, files that cannot be played, and the allocator's side of the renderer protocol.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/CMediaAllocator.h"
#include "graphics/CMovieTexture.h"
#include "platform/video/MovieGraph.h"
#include "tests/graphics/device_support.h"
#include "tests/graphics/movie_fixtures.h"

namespace {

using devicetest::Contains;
using ::testing::ElementsAre;

// Checks the movie texture and the allocator that feeds it, judging them by state, log lines and
// recorded device calls. The first fixture makes the movie texture through a CGraphic slot, after
// a test has set the environment, device caps or renderer result it wants. The second drives a
// CMediaAllocator by hand in the renderer's place: AdviseNotify, then InitializeDevice, GetSurface
// and PresentImage. Its last test instead connects the allocator to a real filter graph and lets
// the graph make those calls.
class MovieTextureTest : public devicetest::RecordingTest {
 protected:
  // Makes the CGraphic on the first call and reuses it afterwards. A test that changes the caps
  // must reset graphic first to get a new one. The cast gives null if the slot holds another type
  // of texture.
  CMovieTexture* MakeMovieTexture() {
    if (!graphic) {
      graphic = std::make_unique<CGraphic>();
      EXPECT_TRUE(CreateWindowed(*graphic));
    }
    EXPECT_TRUE(graphic->CreateTextureObject(TEX_MOVTEX));
    return dynamic_cast<CMovieTexture*>(graphic->TextureAt(TEX_MOVTEX));
  }
  void TearDown() override {
    graphic.reset();
    // The result set here is not part of the fixture, so it is put back to keep a forced failure
    // from reaching the next test.
    plat::SetVmr9CreateResult(plat::S_OK);
    devicetest::RecordingTest::TearDown();
  }
  std::unique_ptr<CGraphic> graphic;
};

TEST_F(MovieTextureTest, SwitchedOffOpenLoadsAtOnceAndNothingPlays) {
  // Written before the movie texture is made, because the log line expected right after its
  // creation already depends on the setting.
  WriteEnv("mtexunuse=1\r\n");
  CMovieTexture* movie = MakeMovieTexture();
  ASSERT_NE(movie, nullptr);
  EXPECT_TRUE(Contains(TakeLog(), "ムービーテクスチャ使用不可に設定されています。以降動作保証外です。"));
  EXPECT_EQ(movie->enabled, 0);
  EXPECT_NE(movie->texture, nullptr);  // made in both modes
  // The test makes no such file, yet Open succeeds and the movie counts as loaded, with no graph
  // built.
  EXPECT_TRUE(movie->Open("mov\\op.mpg"));
  EXPECT_EQ(movie->loaded, 1);
  EXPECT_EQ(movie->graph, nullptr);
  EXPECT_EQ(movie->path, "mov\\op.mpg");
  EXPECT_EQ(movie->Play(true), plat::S_OK);
  EXPECT_EQ(movie->playing, 0);  // the main loop goes on rendering
  // Play was asked to loop, but with movies off the request is not stored either.
  EXPECT_EQ(movie->loop, 0);
  EXPECT_EQ(movie->Stop(), plat::S_OK);
}

TEST_F(MovieTextureTest, RenderTargetSizeAndRectangleList) {
  struct Case {
    uint32_t textureCaps;
    uint32_t height;
  };
  // The width stays 1024 in each case. A height of 512 already holds a 480-line movie and is a
  // power of two; only the square-only cap raises it to 1024 to match the width.
  for (const Case& c : {Case{0, 512}, Case{plat::D3DPTEXTURECAPS_POW2, 512}, Case{plat::D3DPTEXTURECAPS_SQUAREONLY, 1024}}) {
    SCOPED_TRACE(c.height);
    // Drops the previous case's graphic, so that the texture is made anew under the caps set next.
    graphic.reset();
    recorder->caps.TextureCaps = c.textureCaps;
    CMovieTexture* movie = MakeMovieTexture();
    ASSERT_NE(movie->texture, nullptr);
    plat::D3DSURFACE_DESC desc{};
    movie->texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 1024u);
    EXPECT_EQ(desc.Height, c.height);
    EXPECT_EQ(desc.Usage, plat::D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(movie->imageInfo.Width, 1024u);
    EXPECT_EQ(movie->imageInfo.Height, c.height);
    ASSERT_EQ(movie->rects.size(), 3u);
    EXPECT_EQ(movie->rects[0].right, 192);
    EXPECT_EQ(movie->rects[0].bottom, 144);
    EXPECT_EQ(movie->rects[1].right, 480);
    EXPECT_EQ(movie->rects[1].bottom, 360);
    EXPECT_EQ(movie->rects[2].right, 640);
    EXPECT_EQ(movie->rects[2].bottom, 480);
    EXPECT_TRUE(Contains(TakeLog(), "CMovieTexture:レンダターゲットテクスチャの作成に成功しました。"));
  }
}

// Three codes are logged by name and E_FAIL as a hexadecimal number. Each failed attempt must
// write exactly one line.
TEST_F(MovieTextureTest, RendererThatCannotBeMadeIsLoggedByCode) {
  struct Case {
    plat::HRESULT hr;
    const char* line;
  } cases[] = {
      {plat::E_NOINTERFACE, "CoCreateInstanceに失敗しました。エラーコード=E_NOINTERFACE"},
      {plat::CLASS_E_NOAGGREGATION, "CoCreateInstanceに失敗しました。エラーコード=CLASS_E_NOAGGREGATION"},
      {plat::REGDB_E_CLASSNOTREG, "CoCreateInstanceに失敗しました。エラーコード=REGDB_E_CLASSNOTREG"},
      {plat::E_FAIL, "CoCreateInstanceに失敗しました。エラーコード=0x80004005"},
  };
  for (const Case& c : cases) {
    plat::SetVmr9CreateResult(c.hr);
    EXPECT_FALSE(VerifyVMR9());
    EXPECT_THAT(TakeLog(), ElementsAre(c.line));
  }
  plat::SetVmr9CreateResult(plat::S_OK);
  EXPECT_TRUE(VerifyVMR9());
}

TEST_F(MovieTextureTest, RendererThatCannotBeMadeEndsTheProgram) {
  graphic = std::make_unique<CGraphic>();
  ASSERT_TRUE(CreateWindowed(*graphic));
  plat::SetVmr9CreateResult(plat::E_FAIL);
  // The statement runs in a child process, so the exit does not end the test program. The empty
  // pattern accepts whatever the child prints.
  EXPECT_EXIT(graphic->CreateTextureObject(TEX_MOVTEX), ::testing::ExitedWithCode(1), "");
}

TEST_F(MovieTextureTest, FilesThatCannotBeRenderedLeaveTheMovieUnloaded) {
  movietest::MakeMovie(dir.File("good.mpg"), movietest::Solid("red", 192, 144, 0.4));
  // Forty bytes keep the start of a real movie file but not enough of it to play.
  q7test::WriteFile(dir.File("cut.mpg"), q7test::ReadFile(dir.File("good.mpg")).substr(0, 40));
  std::string garbage(4096, '\0');
  // A fixed formula gives the same junk in every run. For i = 3, 23757 shifted right by 3 is 2969,
  // whose low byte is 0x99.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919u) >> 3);
  q7test::WriteFile(dir.File("junk.mpg"), garbage);
  q7test::WriteFile(dir.File("empty.mpg"), "");
  struct Case {
    const char* file;
    const char* code;
  } cases[] = {{"missing.mpg", "0x80040216"}, {"junk.mpg", "0x80040265"}, {"empty.mpg", "0x80040265"},
               {"cut.mpg", "0x80040265"}};
  CMovieTexture* movie = MakeMovieTexture();
  // One movie object serves all the cases, so each Open also has to replace the graph left by the
  // failure before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TakeLog();
    EXPECT_TRUE(movie->Open(c.file));  // the graph is built; the file is read on the load thread
    // Waits for the thread to end rather than for the loaded flag, which stays 0 when loading
    // fails.
    ASSERT_TRUE(movietest::WaitFor([&] { return !movie->loadThread->IsRunning(); }));
    EXPECT_EQ(movie->loadThread->ExitCode(), 0xFFFFFFFFu);
    EXPECT_EQ(movie->loaded, 0);
    const std::vector<std::string> log = TakeLog();
    // Guards the step back of two entries below. Only the last two lines are compared; whatever
    // Open logged before them is left open.
    ASSERT_GE(log.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(log.end() - 2, log.end()),
                ElementsAre(std::string("CMovieTexture:RenderFileに失敗しました。エラーコード=") + c.code,
                            std::string("ムービーテクスチャロードスレッドでLoadGraphに失敗しました。エラーコード=") + c.code));
    // Playing an unloaded movie is not an error: it returns S_OK and leaves the playing flag at 0.
    EXPECT_EQ(movie->Play(false), plat::S_OK);
    EXPECT_EQ(movie->playing, 0);
  }
  // The order of release is part of the check. The allocator's own closing line comes after the
  // Filter line, not next to the movie's Allocator line, so the object outlives the movie's
  // reference to it.
  EXPECT_EQ(movie->ReleaseGraph(), plat::S_OK);
  EXPECT_THAT(TakeLog(), ElementsAre("CMovieTexture:EventSink 解放終了", "CMovieTexture:MdiaSeek 解放終了",
                                     "CMovieTexture:Event 解放終了", "CMovieTexture:Allocator 解放終了",
                                     "CMovieTexture:MediaControl 解放終了", "CMovieTexture:Filter 解放終了",
                                     "CMediaAllocator解放しました", "CMovieTexture:Graph 解放終了"));
  EXPECT_EQ(movie->graph, nullptr);
  EXPECT_EQ(movie->mediaControl, nullptr);
}

// Holds an allocator and a renderer that are not yet connected; each test advises them as far as
// it needs. The allocator, notify and renderer pointers each own one reference, given back in
// TearDown while graphic still exists.
class MediaAllocatorTest : public devicetest::RecordingTest {
 protected:
  void SetUp() override {
    devicetest::RecordingTest::SetUp();
    ASSERT_TRUE(CreateWindowed(graphic));
    allocator = new CMediaAllocator(&result, &graphic);
    ASSERT_TRUE(plat::SUCCEEDED(plat::CreateVmr9(&renderer)));
    ASSERT_TRUE(plat::SUCCEEDED(
        renderer->QueryInterface(plat::IID_IVMRSurfaceAllocatorNotify9, reinterpret_cast<void**>(&notify))));
  }
  void TearDown() override {
    allocator->Release();
    notify->Release();
    renderer->Release();
    devicetest::RecordingTest::TearDown();
  }

  // Starts as a failure, so that S_OK later proves the constructor wrote its result here.
  plat::HRESULT result = plat::E_FAIL;
  CGraphic graphic;
  CMediaAllocator* allocator = nullptr;
  plat::IBaseFilter* renderer = nullptr;
  plat::IVMRSurfaceAllocatorNotify9* notify = nullptr;
};

TEST_F(MediaAllocatorTest, InterfacesOfOneObject) {
  EXPECT_EQ(result, plat::S_OK);
  EXPECT_EQ(allocator->refCount, 1);
  void* unknown = nullptr;
  void* surfaces = nullptr;
  void* presenter = nullptr;
  // Starts non-null, so that the check for null below shows that a refused query clears the
  // pointer.
  void* other = &result;
  EXPECT_EQ(allocator->QueryInterface(plat::IID_IUnknown, &unknown), plat::S_OK);
  EXPECT_EQ(allocator->QueryInterface(plat::IID_IVMRSurfaceAllocator9, &surfaces), plat::S_OK);
  EXPECT_EQ(allocator->QueryInterface(plat::IID_IVMRImagePresenter9, &presenter), plat::S_OK);
  EXPECT_EQ(allocator->QueryInterface(plat::IID_IMediaControl, &other), plat::E_NOINTERFACE);
  EXPECT_EQ(allocator->QueryInterface(plat::IID_IUnknown, nullptr), plat::E_POINTER);
  EXPECT_EQ(unknown, surfaces);
  // The presenter is a different base of the same object, at another address. A void pointer from
  // a query must therefore be cast to the interface that was asked for.
  EXPECT_NE(presenter, surfaces);
  EXPECT_EQ(other, nullptr);
  // One reference from creation plus three successful queries; the refused ones add none.
  EXPECT_EQ(allocator->refCount, 4);
  // Released through the presenter side, the same object loses its references.
  EXPECT_EQ(static_cast<plat::IVMRImagePresenter9*>(presenter)->Release(), 3u);
  EXPECT_EQ(static_cast<plat::IVMRSurfaceAllocator9*>(surfaces)->Release(), 2u);
  // Gives back the reference taken through IUnknown. The one that remains belongs to the fixture
  // and is released in TearDown.
  EXPECT_EQ(allocator->Release(), 1u);
}

// With the power-of-two cap each side is rounded up: 640 x 480 becomes 1024 x 512, and 1 x 0
// becomes 1 x 1. With the square cap as well, the larger side counts for both, so 640 x 480
// becomes 1024 x 1024.
TEST_F(MediaAllocatorTest, SurfaceSizesFollowTheTextureCaps) {
  struct Case {
    uint32_t caps;
    uint32_t width, height;
    uint32_t surfaceWidth, surfaceHeight;
  } cases[] = {
      {0, 640, 480, 640, 480},
      {0, 192, 144, 192, 144},
      {plat::D3DPTEXTURECAPS_POW2, 640, 480, 1024, 512},
      {plat::D3DPTEXTURECAPS_POW2, 1, 0, 1, 1},
      {plat::D3DPTEXTURECAPS_POW2 | plat::D3DPTEXTURECAPS_SQUAREONLY, 192, 144, 256, 256},
      {plat::D3DPTEXTURECAPS_POW2 | plat::D3DPTEXTURECAPS_SQUAREONLY, 640, 480, 1024, 1024},
  };
  ASSERT_EQ(allocator->AdviseNotify(notify), plat::S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.caps << " " << c.width << "x" << c.height);
    recorder->caps.TextureCaps = c.caps;
    plat::VMR9AllocationInfo info{};
    info.dwWidth = c.width;
    info.dwHeight = c.height;
    info.Format = plat::D3DFMT_X8R8G8B8;
    uint32_t count = 2;
    // The info goes in with the video size and comes back with the surface size, while videoRect
    // keeps the video size. The sizes are checked before the result, so a failed allocation still
    // reports them.
    const plat::HRESULT hr = allocator->InitializeDevice(0xACBCACDC, &info, &count);
    EXPECT_EQ(allocator->videoRect.right, static_cast<int32_t>(c.width));
    EXPECT_EQ(allocator->videoRect.bottom, static_cast<int32_t>(c.height));
    EXPECT_EQ(info.dwWidth, c.surfaceWidth);
    EXPECT_EQ(info.dwHeight, c.surfaceHeight);
    EXPECT_EQ(allocator->surfaceRect.right, static_cast<int32_t>(c.surfaceWidth));
    EXPECT_EQ(allocator->surfaceRect.bottom, static_cast<int32_t>(c.surfaceHeight));
    EXPECT_NE(info.dwFlags & plat::VMR9AllocFlag_TextureSurface, 0u);
    ASSERT_EQ(hr, plat::S_OK);
    // The same allocator is initialized again for each case, so a count of 2 also shows that the
    // old surfaces were replaced, not added to.
    ASSERT_EQ(allocator->surfaces.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
      plat::Surface* surface = nullptr;
      ASSERT_EQ(allocator->GetSurface(0, i, 0, &surface), plat::S_OK);
      plat::D3DSURFACE_DESC desc{};
      surface->GetDesc(&desc);
      EXPECT_EQ(desc.Width, c.surfaceWidth);
      EXPECT_EQ(desc.Height, c.surfaceHeight);
      // GetSurface hands out a reference that the caller must release.
      surface->Release();
    }
  }
}

TEST_F(MediaAllocatorTest, RequestsThatCannotBeServed) {
  plat::VMR9AllocationInfo info{};
  info.dwWidth = 192;
  info.dwHeight = 144;
  info.Format = plat::D3DFMT_X8R8G8B8;
  uint32_t count = 2;
  EXPECT_EQ(allocator->InitializeDevice(0, &info, nullptr), plat::E_POINTER);
  EXPECT_EQ(allocator->InitializeDevice(0, &info, &count), plat::E_FAIL);  // not advised yet
  ASSERT_EQ(allocator->AdviseNotify(notify), plat::S_OK);
  uint32_t none = 0;
  // A request for zero surfaces fails and leaves the array empty.
  EXPECT_TRUE(plat::FAILED(allocator->InitializeDevice(0, &info, &none)));
  EXPECT_TRUE(allocator->surfaces.empty());

  plat::Surface* surface = nullptr;
  EXPECT_EQ(allocator->GetSurface(0, 0, 0, nullptr), plat::E_POINTER);
  EXPECT_EQ(allocator->GetSurface(0, 0, 0, &surface), plat::E_FAIL);  // no array
  ASSERT_EQ(allocator->InitializeDevice(0, &info, &count), plat::S_OK);
  // Two surfaces have the indexes 0 and 1, so 2 is the first one out of range.
  EXPECT_EQ(allocator->GetSurface(0, 2, 0, &surface), plat::E_FAIL);
  // Makes a hole in the array by hand; the array's own reference is released before the entry is
  // cleared.
  allocator->surfaces[1]->Release();
  allocator->surfaces[1] = nullptr;
  TakeLog();
  EXPECT_EQ(allocator->GetSurface(0, 1, 0, &surface), plat::E_FAIL);
  EXPECT_EQ(surface, nullptr);
  EXPECT_THAT(TakeLog(), ElementsAre("GetSurfaceログ00"));
  EXPECT_EQ(allocator->TerminateDevice(0), plat::S_OK);
  // Terminating clears the entries but keeps the array's length, so index 0 can still be read.
  EXPECT_EQ(allocator->surfaces[0], nullptr);
}

// No movie texture object is made here. The presenter logs that and still returns S_OK, so the
// renderer sees no error for a picture that was dropped.
TEST_F(MediaAllocatorTest, PictureWithoutAMovieSlotIsDropped) {
  ASSERT_EQ(allocator->StartPresenting(0), plat::S_OK);
  plat::VMR9PresentationInfo info{};
  TakeLog();
  recorder->ClearCalls();
  EXPECT_EQ(allocator->PresentImage(0, &info), plat::S_OK);
  EXPECT_THAT(TakeLog(), ElementsAre("テクスチャオブジェクト1のゲットに失敗しました"));
  EXPECT_TRUE(recorder->CallsStartingWith("Present").empty());
  EXPECT_EQ(allocator->StopPresenting(0), plat::S_OK);
}

TEST_F(MediaAllocatorTest, PictureIsCopiedUnscaledAndAWholeFrameIsPresented) {
  ASSERT_TRUE(graphic.CreateTextureObject(TEX_MOVTEX));
  ASSERT_EQ(allocator->AdviseNotify(notify), plat::S_OK);
  plat::VMR9AllocationInfo alloc{};
  alloc.dwWidth = 192;
  alloc.dwHeight = 144;
  alloc.Format = plat::D3DFMT_X8R8G8B8;
  uint32_t count = 1;
  ASSERT_EQ(allocator->InitializeDevice(0, &alloc, &count), plat::S_OK);
  plat::VMR9PresentationInfo info{};
  ASSERT_EQ(allocator->GetSurface(0, 0, 0, &info.lpSurf), plat::S_OK);
  recorder->ClearCalls();
  EXPECT_EQ(allocator->PresentImage(0, &info), plat::S_OK);
  const std::vector<std::string> calls = recorder->Calls();
  const auto copy = std::find(calls.begin(), calls.end(), "StretchRect(0)");  // D3DTEXF_NONE
  ASSERT_NE(copy, calls.end());
  // The search starts at the copy, so a Present recorded before it would not count.
  EXPECT_NE(std::find(copy, calls.end(), "Present()"), calls.end());

  // A movie object without its texture (the device was lost) drops the picture.
  static_cast<CMovieTexture*>(graphic.TextureAt(TEX_MOVTEX))->OnLostDevice();
  recorder->ClearCalls();
  EXPECT_EQ(allocator->PresentImage(0, &info), plat::S_OK);
  EXPECT_TRUE(recorder->CallsStartingWith("Present").empty());
  info.lpSurf->Release();
}

TEST_F(MediaAllocatorTest, SoundWithoutAnOutputIsNotRendered) {
  ASSERT_TRUE(graphic.CreateTextureObject(TEX_MOVTEX));
  movietest::MakeMovie(dir.File("tone.mpg"), movietest::Solid("red", 64, 48, 0.4), "sine=frequency=440:duration=0.4");
  // No sound output opens for the movie.
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // Copied, because changing the environment may invalidate the pointer that getenv returned.
  const std::string saved = driver ? driver : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  plat::IGraphBuilder* graph = nullptr;
  ASSERT_EQ(plat::CreateFilterGraph(&graph), plat::S_OK);
  plat::IVMRFilterConfig9* config = nullptr;
  ASSERT_EQ(renderer->QueryInterface(plat::IID_IVMRFilterConfig9, reinterpret_cast<void**>(&config)), plat::S_OK);
  // Renderless mode makes the renderer use an allocator supplied from outside. The mode and both
  // advise calls come before the file is rendered, since that is when the renderer gets connected.
  ASSERT_EQ(config->SetRenderingMode(plat::VMR9Mode_Renderless), plat::S_OK);
  config->Release();
  ASSERT_EQ(notify->AdviseSurfaceAllocator(0xACBCACDC, allocator), plat::S_OK);
  ASSERT_EQ(allocator->AdviseNotify(notify), plat::S_OK);
  ASSERT_EQ(graph->AddFilter(renderer, u"Video Mixing Renderer 9"), plat::S_OK);
  const plat::HRESULT rendered = graph->RenderFile(u"tone.mpg", nullptr);
  // Restored before the next ASSERT could leave the test. A variable that was not set before is
  // removed again rather than set to an empty string.
  driver ? setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
  // This is a success code with a warning: the graph was built and can run, only without sound.
  EXPECT_EQ(rendered, plat::VFW_S_AUDIO_NOT_RENDERED);
  // The pictures still play to the end.
  plat::IMediaControl* control = nullptr;
  plat::IMediaEvent* events = nullptr;
  ASSERT_EQ(graph->QueryInterface(plat::IID_IMediaControl, reinterpret_cast<void**>(&control)), plat::S_OK);
  ASSERT_EQ(graph->QueryInterface(plat::IID_IMediaEvent, reinterpret_cast<void**>(&events)), plat::S_OK);
  ASSERT_EQ(control->Run(), plat::S_OK);
  int32_t code = 0;
  plat::LONG_PTR p1 = 0, p2 = 0;
  // Waits up to 20 seconds for a clip of 0.4 seconds, as a guard against a hang. The first event
  // to arrive must be the completion.
  EXPECT_EQ(events->GetEvent(&code, &p1, &p2, 20000), plat::S_OK);
  EXPECT_EQ(code, plat::EC_COMPLETE);
  EXPECT_EQ(control->Stop(), plat::S_OK);
  EXPECT_FALSE(recorder->CallsStartingWith("Present").empty());
  events->Release();
  control->Release();
  // The graph goes before TearDown releases the renderer and the allocator it was using.
  graph->Release();
}

}  // namespace
