// The data-load thread's commands and failures, and the end of the process that a failure brings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "graphics/CMovieTexture.h"
#include "graphics/CTextureBase.h"
#include "graphics/CXFile.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/text/Text.h"
#include "platform/video/MovieGraph.h"
#include "scenes/DataLoadThread.h"
#include "tests/scenes/SceneDataSet.h"
#include "tests/scenes/SceneWorld.h"
#include "tests/support/Wait.h"
#include "tools/lib/XFileWriter.h"

namespace {

using scenetest::SceneWorld;

// Takes the kind as an enum but stores its number, so a case can also pass a kind that has no
// command, such as 7. The pack name is the same for every command.
boost::shared_ptr<loadstruct> Command(LoadKind kind, int32_t slot, const std::string& file,
                                      const std::string& rect = "") {
  return boost::shared_ptr<loadstruct>(new loadstruct{static_cast<int32_t>(kind), slot, file, "pak", rect});
}

// The data set every case may use: a picture with its rects, a mesh, a garbage mesh, a character
// data file.
void WriteFixtures(const std::string& dir) {
  scenedata::WritePicture(dir, "pic.png", 0xFF00FF00);
  // The count of 4 is what the slot test below expects to find in texture slot 5.
  scenedata::WriteRects(dir, "pic.rct", 4);
  q7test::WriteFile(dir + "/quad.x", EncodeXFileText(XQuad(1.0f, XMaterialDesc{})));
  // This file exists but cannot be parsed, which is a failure; a mesh file that does not exist
  // loads as an empty mesh.
  q7test::WriteFile(dir + "/bad.x", "not a mesh");
  scenedata::WriteCharacters(dir, "c.bin", "type idle script=@halt\ndef c0 init=@halt initial=@idle\nhalt:\n  Halt\n");
}

// Each case calls the thread's function directly on the test's own thread, so its exit code, log
// and stored failure can be read as soon as it returns.
TEST(DataLoadThread, CommandsAndTheirFailures) {
  struct Case {
    const char* what;
    std::vector<boost::shared_ptr<loadstruct>> commands;
    std::vector<std::string> lastLogLines;  // empty: the load succeeds
    std::string text, caption;
    // Takes the graphics device away for the load, which makes the mesh loader's call invalid.
    bool withoutDevice = false;
    // Makes the creation of the video renderer fail, so the movie cannot be opened.
    bool movieRendererFails = false;
  };
  const LoadKind T = LoadKind::Texture, X = LoadKind::XFile;
  // Where a load succeeds although its file is missing, the command was skipped or the lack is
  // allowed. Texture slot 30 and mesh slot 7 lie outside their tables, while mesh slot 6 is still
  // inside. In the last case the second command would load good character data, so the check that
  // none is loaded shows that the list stopped at the first failure.
  const std::vector<Case> cases = {
      {"texture with rects", {Command(T, 5, "pic.png", "pic.rct")}, {}, "", ""},
      {"no rect name: no rects", {Command(T, 5, "pic.png")}, {}, "", ""},
      {"slot 2 loads nothing", {Command(T, 2, "missing.png", "missing.rct")}, {}, "", ""},
      {"other kinds are skipped", {Command(static_cast<LoadKind>(7), 0, "missing.bin")}, {}, "", ""},
      {"mesh", {Command(X, 0, "quad.x")}, {}, "", ""},
      {"missing mesh loads as an empty one", {Command(X, 6, "missing.x")}, {}, "", ""},
      {"texture slot outside the table",
       {Command(T, 30, "pic.png", "pic.rct")},
       {"テクスチャオブジェクト30のゲットに失敗しました",
        "LOAD_TEXTURE:マネージテクスチャが何故か作成できませんでした。"},
       "データロードに失敗しました",
       "TEXCREATE"},
      {"missing picture",
       {Command(T, 5, "missing.png", "pic.rct")},
       {"default:マネージテクスチャが何故かロードできませんでした。"},
       "データロードに失敗しました",
       "missing.png"},
      {"missing rects",
       {Command(T, 5, "pic.png", "missing.rct")},
       {"default:マネージテクスチャRECTが何故かロードできませんでした。"},
       "データロードに失敗しました",
       "RENDTEX"},
      {"mesh slot outside the table",
       {Command(X, 7, "quad.x")},
       {"LOAD_XFILE:マネージXFILEが何故か作成できませんでした。"},
       "クラス作成に失敗しました",
       "quad.x"},
      {"unreadable mesh",
       {Command(X, 0, "bad.x")},
       {"LOAD_XFILE:想定外エラーです。", "↓がロードできません。", "bad.x"},
       "bad.x",
       "error"},
      {"mesh loader's invalid call",
       {Command(X, 0, "quad.x")},
       {"LOAD_XFILE:D3DERR_INVALIDCALLエラーです。"},
       "quad.x",
       "D3DERR_INVALIDCALL",
       true},
      {"movie with its rects", {Command(T, 1, "mov\\none.mpg", "pic.rct")}, {}, "", ""},
      {"movie that cannot be opened",
       {Command(T, 1, "mov\\none.mpg", "pic.rct")},
       {"TEX_MOVTEX:マネージテクスチャが何故かロードできませんでした。"},
       "データロードに失敗しました",
       "mov\\none.mpg",
       false,
       true},
      {"movie rects are loaded even without a name",
       {Command(T, 1, "mov\\none.mpg")},
       {"TEX_MOVTEX:マネージテクスチャRECTが何故かロードできませんでした。"},
       "データロードに失敗しました",
       ""},
      {"missing character data",
       {Command(LoadKind::CharacterData, 0, "missing.bin")},
       {"LOAD_CHRDATA:キャラデータがロードできませんでした。"},
       "データロードに失敗しました",
       "missing.bin"},
      {"missing timeline",
       {Command(LoadKind::StageData, 0, "missing.stg")},
       {"LOAD_STAGEDATA:ステージデータがロードできませんでした。"},
       "データロードに失敗しました",
       "missing.stg"},
      {"the first failure ends the load",
       {Command(T, 5, "missing.png"), Command(LoadKind::CharacterData, 0, "c.bin")},
       {"default:マネージテクスチャが何故かロードできませんでした。"},
       "データロードに失敗しました",
       "missing.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is declared before the world, so the world is destroyed first, while its files
    // are still there.
    q7test::ScopedTempDir dir;
    SceneWorld world;
    WriteFixtures(dir.path());
    CSystemTask& task = *world.sequencer;
    task.loadList = c.commands;
    task.frameArgs = &world.args;
    // Takes the lock as a starting load would find it, without waiting. Afterwards it tells the
    // outcome: set after a success, unset after a failure.
    ASSERT_TRUE(task.loadLock.Wait(0));
    // Every case gets the movie object, even those without a movie command, because the lookup
    // after the load asserts that it exists.
    world.graphic.CreateTextureObject(TEX_MOVTEX);
    plat::Device* device = world.graphic.device;
    if (c.withoutDevice) world.graphic.device = nullptr;
    if (c.movieRendererFails) plat::SetVmr9CreateResult(plat::E_FAIL);
    // Drops the lines of the set-up, so that only those of the load are compared.
    world.TakeLog();
    const uint32_t exitCode = DataLoadThreadProc(&task);
    // The device goes back before any assertion can leave the test, so the world is never torn
    // down without it. The renderer result is not part of the world and would otherwise carry over
    // to the next case.
    world.graphic.device = device;
    plat::SetVmr9CreateResult(plat::S_OK);
    // A movie command starts the movie's own load thread, whose log lines come in their own order:
    // let it end, and compare the data-load thread's lines only.
    auto* movie = dynamic_cast<CMovieTexture*>(world.graphic.TextureAt(TEX_MOVTEX));
    ASSERT_NE(movie, nullptr);
    // No thread object means that no movie load was started, and there is nothing to wait for.
    ASSERT_TRUE(q7test::WaitUntil([&] { return !movie->loadThread || !movie->loadThread->IsRunning(); }));
    std::vector<std::string> log = world.TakeLog();
    std::erase_if(log, [](const std::string& line) {
      return line.starts_with("CMovieTexture:RenderFile") || line.starts_with("ムービーテクスチャロードスレッド");
    });
    if (c.lastLogLines.empty()) {
      EXPECT_EQ(exitCode, 0u);
      EXPECT_FALSE(task.loadFailure.has_value());
      EXPECT_TRUE(task.loadLock.IsSet());
      continue;
    }
    EXPECT_EQ(exitCode, LOAD_FAILED);
    EXPECT_FALSE(task.loadLock.IsSet());
    ASSERT_GE(log.size(), c.lastLogLines.size());
    // Only the end of the log is compared, since a fresh texture slot traces a line of its own
    // before the failure. With 3 lines logged and 1 expected, the third is compared; the size
    // check above keeps the start inside the log.
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(c.lastLogLines.size()), log.end()),
              c.lastLogLines);
    ASSERT_TRUE(task.loadFailure.has_value());
    EXPECT_EQ(task.loadFailure->text, c.text);
    EXPECT_EQ(task.loadFailure->caption, c.caption);
    EXPECT_FALSE(world.charData.loaded);
  }
}

// Two commands name texture slot 5 and only the first has rectangles, so the second shows what a
// repeated load keeps: the object and its 4 rectangles.
TEST(DataLoadThread, FillsTheSlotsAndTracesEveryFreshTextureSlot) {
  q7test::ScopedTempDir dir;
  SceneWorld world;
  WriteFixtures(dir.path());
  CSystemTask& task = *world.sequencer;
  task.loadList = {Command(LoadKind::Texture, 5, "pic.png", "pic.rct"), Command(LoadKind::Texture, 5, "pic.png"),
                   Command(LoadKind::XFile, 0, "quad.x"), Command(LoadKind::CharacterData, 0, "c.bin")};
  task.frameArgs = &world.args;
  world.TakeLog();
  ASSERT_EQ(DataLoadThreadProc(&task), 0u);
  // The trace line once: the second command finds the slot's object; its rects stay.
  const std::vector<std::string> log = world.TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "テクスチャオブジェクト5のゲットに失敗しました"), 1);
  ASSERT_NE(world.graphic.TextureAt(5), nullptr);
  EXPECT_EQ(world.graphic.TextureAt(5)->rects.size(), 4u);
  ASSERT_TRUE(world.graphic.xfileSlots[0]);
  EXPECT_NE(world.graphic.xfileSlots[0]->mesh, nullptr);
  EXPECT_TRUE(world.charData.loaded);
}

// Matches the message box line that the recording box writes to the standard error.
std::string BoxLine(const char* caption, const char* text) {
  // The conversion to UTF-8 comes before the escaping, because the second byte of a CP932
  // character can equal a backslash or bracket and would be escaped by mistake. In UTF-8 every
  // byte of such a character is above 0x7F.
  std::string line = plat::Cp932ToUtf8((std::string("MessageBox [") + caption + "] " + text).c_str());
  std::string escaped;
  for (char ch : line) {
    // The expected text is used as a regular expression, so its special characters need a
    // backslash: "[title.bin]" becomes "\[title\.bin\]".
    if (std::string("[]().*+?^$|\\{}").find(ch) != std::string::npos) escaped += '\\';
    escaped += ch;
  }
  return escaped;
}

// The line must be the last one and complete, with its CR LF. It is compared as bytes, without
// conversion.
bool LogEndsWith(const std::string& path, const std::string& line) {
  const std::string log = q7test::ReadFile(path);
  const std::string tail = line + "\r\n";
  // The size check comes first, because the unsigned difference would wrap round for a log shorter
  // than the line.
  return log.size() >= tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(DataLoadThreadDeathTest, AFailedLoadEndsTheProcessWithItsMessage) {
  struct Case {
    const char* missing;
    const char* logLine;
    const char* caption;
  };
  // These are the first and the last command of the title's list, so a failure is seen both at
  // once and after the textures have loaded.
  for (const Case& c :
       {Case{"title00.png", "default:マネージテクスチャが何故かロードできませんでした。", "title00.png"},
        Case{"title.bin", "LOAD_CHRDATA:キャラデータがロードできませんでした。", "title.bin"}}) {
    SCOPED_TRACE(c.missing);
    q7test::ScopedTempDir dir;
    // The world is made inside the child, so its load thread starts in the process that is to end.
    // If the title were built after all, the child would exit with 0 and match neither the code
    // nor the message.
    EXPECT_EXIT(
        {
          SceneWorld world;
          scenedata::WriteTitleScene(dir.path());
          std::remove(dir.File(c.missing).c_str());
          world.FrameUntilBuilt();
          // Not reached: the title is never built.
          std::fprintf(stderr, "BUILT\n");
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(255), BoxLine(c.caption, "データロードに失敗しました"));
    EXPECT_TRUE(LogEndsWith(dir.File(LOG_FILE_NAME), c.logLine));
  }
}

TEST(DataLoadThread, MeshLoaderBoxesAreLeftForTheMainThread) {
  q7test::ScopedTempDir dir;
  SceneWorld world;
  WriteFixtures(dir.path());
  CSystemTask& task = *world.sequencer;
  task.loadList = {Command(LoadKind::XFile, 0, "bad.x")};
  task.frameArgs = &world.args;
  // A broken mesh gives two messages: the mesh loader's own, kept in loaderBoxes, and the load's
  // failure, kept in loadFailure.
  EXPECT_EQ(DataLoadThreadProc(&task), LOAD_FAILED);
  // Nothing is shown on the loading thread.
  EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
  ASSERT_EQ(task.loaderBoxes.size(), 1u);
  EXPECT_EQ(task.loaderBoxes[0].text, "データロードに失敗しました");
  // Only the end of the caption is fixed; before it stands the path of a temporary copy.
  EXPECT_TRUE(task.loaderBoxes[0].caption.ends_with("bad.x")) << task.loaderBoxes[0].caption;
  ASSERT_TRUE(task.loadFailure.has_value());
  EXPECT_EQ(task.loadFailure->caption, "error");
}

TEST(DataLoadThreadDeathTest, TheMainThreadShowsTheMeshLoadersBoxThenTheFailure) {
  q7test::ScopedTempDir dir;
  // Here the load runs on a real thread, and WaitLoadEnd on the main one must show both boxes and
  // end the process. The pattern holds them in that order, so a swapped pair fails, and so does a
  // return from WaitLoadEnd.
  EXPECT_EXIT(
      {
        SceneWorld world;
        WriteFixtures(dir.path());
        CSystemTask& task = *world.sequencer;
        task.loadList = {Command(LoadKind::XFile, 0, "bad.x")};
        task.frameArgs = &world.args;
        task.loadThread.Start([&task] { return DataLoadThreadProc(&task); });
        task.WaitLoadEnd();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(255),
      // The mesh loader's box (caption: the temporary copy's path), then the failure's.
      "MessageBox \\[[^]]*bad\\.x\\] " + plat::Cp932ToUtf8("データロードに失敗しました") + ".*" +
          BoxLine("error", "bad.x"));
}

// One frame is enough to start the load; the test then waits for its end without playing on. The
// folder is empty, so the first command of the title's list fails and its picture is named.
TEST(DataLoadThreadDeathTest, ALoadThatFailsWhileTheGameShutsDownStillEndsTheProcess) {
  q7test::ScopedTempDir dir;
  EXPECT_EXIT(
      {
        SceneWorld world;
        world.Frame();  // the title's load starts; its files are missing
        world.sequencer->WaitLoadEnd();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(255), BoxLine("title00.png", "データロードに失敗しました"));
}

TEST(DataLoadThreadDeathTest, AThreadThatCannotStartEndsTheProcess) {
  q7test::ScopedTempDir dir;
  EXPECT_EXIT(
      {
        plat::Event release(true, false);
        SceneWorld world;
        // The sequencer's thread object is still busy, so the load cannot start its thread.
        world.sequencer->loadThread.Start([&release] {
          // Nothing sets this event, so the thread object stays busy until the process ends.
          release.Wait(plat::INFINITE);
          return 0u;
        });
        world.Frame();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(255), BoxLine("LOAD", "データロードスレッドの作成に失敗しました"));
  // The log's last line repeats the box's text, without its caption.
  EXPECT_TRUE(LogEndsWith(dir.File(LOG_FILE_NAME), "データロードスレッドの作成に失敗しました"));
}

}  // namespace
