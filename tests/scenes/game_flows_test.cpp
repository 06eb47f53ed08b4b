// Whole flows through the scene sequencer with the real tasks, played frame by frame with keys
// from the fake keyboard: each one used to end in a screen no key could leave or in a game-data
// error, and now ends where a player expects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "graphics/CMovieTexture.h"
#include "hud/CBossHpBar.h"
#include "platform/clock/Clock.h"
#include "platform/input/Dik.h"
#include "platform/msgbox/MessageBox.h"
#include "screens/CContinueTask.h"
#include "screens/CNameEntryTask.h"
#include "screens/CPauseTask.h"
#include "screens/CStageClearTask.h"
#include "screens/CTitleTask.h"
#include "stage/chars/CPlayerTask.h"
#include "stage/data/GameDataError.h"
#include "stage/timeline/CStageTask.h"
#include "tests/scenes/SceneDataSet.h"
#include "tests/scenes/SceneWorld.h"
#include "tools/lib/StageAsm.h"

namespace {

using scenetest::SceneWorld;

constexpr int16_t TITLE = static_cast<int16_t>(SceneId::Title);
constexpr int16_t CHARACTER_SELECT = static_cast<int16_t>(SceneId::CharacterSelect);
constexpr int16_t ENDING = static_cast<int16_t>(SceneId::Ending);
constexpr int16_t STAGE = static_cast<int16_t>(SceneId::Stage);
constexpr int16_t DEMO = static_cast<int16_t>(SceneId::Demo);

// A hang guard far above what any flow here needs. Frames in which a thread is awaited (the
// sequencer's data load, the title's movie load) sleep a millisecond, so the guard also gives
// those threads 20 seconds at least.
constexpr int MAX_FRAMES = 20000;

// While it lives, a game-data error fails the test instead of ending the process.
struct DataErrorThrows {
  struct Failure {};
  DataErrorThrows() : old(SetGameDataErrorHandler([](const char*, uint64_t) { throw Failure{}; })) {}
  ~DataErrorThrows() { SetGameDataErrorHandler(old); }
  GameDataErrorHandler old;
};

template <typename T>
T* Find(const SceneWorld& world) {
  for (CTaskControlBase* task : world.controller.tasks)
    if (auto* found = dynamic_cast<T*>(task); found && !task->dead) return found;
  return nullptr;
}

// Plays frames until the condition holds after a frame; false at the guard. `each` runs before
// every frame (the player's hands).
bool PlayUntil(SceneWorld& world, const std::function<bool()>& done, const std::function<void()>& each = {}) {
  for (int frame = 0; frame < MAX_FRAMES; ++frame) {
    if (each) each();
    world.Frame();
    if (done()) return true;
    if (world.sequencer->state != &CSystemTask::Run || Find<CTitleTask>(world)) plat::Sleep(1);
  }
  return false;
}

bool Built(const SceneWorld& world, int16_t scene, int16_t stage = 0) {
  return world.sequencer->state == &CSystemTask::Run && world.sequencer->sceneBuilt == scene &&
         world.sequencer->stageBuilt == stage;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// The player of character 0 (definition 0) and a boss (definition 1, with the boss bar), then
// whatever the test adds.
std::string StageCharacters(const std::string& playerInit = "@halt") {
  return "def player kind=1 tex=0 layer=3 init=" + playerInit +
         " initial=@plain\n"
         "def boss hp=1000 kind=0 tex=0 layer=3 init=@halt initial=@fight\n"
         "type plain coll=1 hit=-2,-2,2,2 size=8,8 sprites=1 script=@halt\n"
         "type fight script=@halt flags=0x10 size=8,8 sprites=1\n"
         "halt:\n  Halt\n"
         "die:\n  Die\n  Halt\n";
}

// Stage `stage` of character 0 and familiar 0 with its own timeline and characters; the timeline
// lets the first player in at frame 0, as every stage does.
void WriteStage(const std::string& dir, int stage, const std::string& timeline,
                const std::string& characters = StageCharacters()) {
  scenedata::WriteStageScene(dir, stage, 0, 0);
  const std::string n = std::to_string(stage + 1);
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(AssembleStageDataImage("0 ReleaseRevival\n" + timeline, &image, &error)) << error;
  q7test::WriteFile(dir + "/stage0" + n + ".stg", std::string(image.begin(), image.end()));
  scenedata::WriteCharacters(dir, "stage0" + n + ".bin", characters);
}

// A play of stage 0 in its own game folder, in the given scene: character 0, familiar 0,
// difficulty 2. Game-data errors fail the test.
struct Play {
  Play(int16_t scene, PlayMode mode, const std::string& timeline, const std::string& characters = StageCharacters()) {
    WriteStage(dir.path(), 0, timeline, characters);
    world.status.scene = scene;
    world.status.playMode = static_cast<uint8_t>(mode);
    world.status.stageIndex = 0;
    world.status.character = 0;
    world.status.familiar = 0;
    world.status.difficulty = 2;
    world.status.lives = 3;  // a stage keeps the lives of the play; the demo sets its own
  }
  DataErrorThrows errors;
  q7test::ScopedTempDir dir;
  SceneWorld world;
};

TEST(GameFlows, TitleWhoseMovieCannotLoadShowsItsMenuAndTheKeysLeadOn) {
  q7test::ScopedTempDir dir;
  SceneWorld world;
  scenedata::WriteTitleScene(dir.path());  // no "mov" folder: the opening movie is missing
  ASSERT_TRUE(world.graphic.CreateTextureObject(TEX_MOVTEX));
  auto* movie = dynamic_cast<CMovieTexture*>(world.graphic.TextureAt(TEX_MOVTEX));
  ASSERT_EQ(movie->enabled, 1);
  world.status.titleEntryCount = 0;  // the visit that plays the movie
  ASSERT_TRUE(world.FrameUntilBuilt());
  CTitleTask* title = Find<CTitleTask>(world);
  ASSERT_NE(title, nullptr);

  ASSERT_TRUE(PlayUntil(world, [&] { return title->state == &CTitleTask::RunMenu; }));
  EXPECT_EQ(movie->loaded, 0);
  EXPECT_EQ(movie->loadFailed, 1);
  const std::vector<std::string> log = world.TakeLog();
  EXPECT_TRUE(Contains(log, "CMovieTexture:RenderFileに失敗しました。エラーコード=0x80040216"));
  EXPECT_TRUE(Contains(log, "ムービーテクスチャロードスレッドでLoadGraphに失敗しました。エラーコード=0x80040216"));

  // Decide held from the menu's first frame is taken in its 21st.
  uint8_t* keys = world.backends.input->keyboard.keys;
  keys[plat::DIK_Z] = 0x80;
  int frames = 0;
  ASSERT_TRUE(PlayUntil(world, [&] { return ++frames > 40 || world.status.scene == CHARACTER_SELECT; }));
  EXPECT_EQ(world.status.scene, CHARACTER_SELECT);
}

TEST(GameFlows, PauseDownAtAStageClearOpensNoMenuAndTheNextStageComes) {
  Play play(STAGE, PlayMode::Normal, "40 StageClear\n");
  SceneWorld& world = play.world;
  WriteStage(play.dir.path(), 1, "17999 Halt\n");
  ASSERT_TRUE(world.FrameUntilBuilt());
  auto* stage = Find<CStageTask>(world);
  ASSERT_NE(stage, nullptr);

  // Pause goes down in the frame of the clear and stays down.
  uint8_t* keys = world.backends.input->keyboard.keys;
  bool tallySeen = false, menuDuringTally = false;
  ASSERT_TRUE(PlayUntil(
      world, [&] { return Built(world, STAGE, 1); },
      [&] {
        if (Find<CStageTask>(world) == stage && stage->params.frame == 40) keys[plat::DIK_A] = 0x80;
        const bool tally = Find<CStageClearTask>(world) != nullptr;
        tallySeen |= tally;
        menuDuringTally |= tally && Find<CPauseTask>(world);
      }));
  EXPECT_TRUE(tallySeen);
  EXPECT_FALSE(menuDuringTally);
  EXPECT_EQ(world.status.systemHold, 0);

  // In the next stage the key reader reads the held key: that menu is one the keys can leave.
  world.Frame();
  ASSERT_NE(Find<CPauseTask>(world), nullptr);
  keys[plat::DIK_A] = 0;
  int frames = 0;
  keys[plat::DIK_Z] = 0x80;  // "CONTINUE GAME"
  ASSERT_TRUE(PlayUntil(world, [&] { return ++frames > 40 || !Find<CPauseTask>(world); }));
  EXPECT_EQ(Find<CPauseTask>(world), nullptr);
  EXPECT_EQ(world.status.systemHold, 0);
}

TEST(GameFlows, PauseDuringASingleStageTallyOpensNoMenu) {
  Play play(STAGE, PlayMode::SingleStage, "40 EndOfGame\n");
  SceneWorld& world = play.world;
  ASSERT_TRUE(world.FrameUntilBuilt());

  // The end of the game adds a new key reader beside the tally; it reads the pause key, held from
  // the tally's first frame on.
  uint8_t* keys = world.backends.input->keyboard.keys;
  bool tallySeen = false;
  ASSERT_TRUE(PlayUntil(
      world,
      [&] {
        EXPECT_EQ(Find<CPauseTask>(world), nullptr);
        return world.status.scene == TITLE || Find<CNameEntryTask>(world);
      },
      [&] {
        if (Find<CStageClearTask>(world)) tallySeen = true;
        if (tallySeen) keys[plat::DIK_A] = 0x80;
      }));
  EXPECT_TRUE(tallySeen);
}

TEST(GameFlows, TheAttractDemoGoesToTheTitleAtItsGameOverAndAtItsStageClear) {
  struct Case {
    const char* what;
    std::string timeline, characters;
  };
  const Case cases[] = {
      {"game over: every player dies at once", "17999 Halt\n", StageCharacters("@die")},
      {"stage clear", "40 StageClear\n", StageCharacters()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play play(DEMO, PlayMode::Normal, c.timeline, c.characters);
    SceneWorld& world = play.world;
    scenedata::WriteTitleScene(play.dir.path());
    ASSERT_TRUE(world.FrameUntilBuilt());
    EXPECT_EQ(world.status.lives, 2) << "the demo's first player";

    bool shown = false;  // a continue screen, a tally or a name entry
    ASSERT_TRUE(PlayUntil(world, [&] {
      shown |= Find<CContinueTask>(world) || Find<CStageClearTask>(world) || Find<CNameEntryTask>(world);
      return Built(world, TITLE);
    }));
    EXPECT_FALSE(shown);
    EXPECT_EQ(world.status.systemHold, 0);
    EXPECT_EQ(world.status.stageIndex, 0) << "the title's reset";
    EXPECT_NE(Find<CTitleTask>(world), nullptr);
  }
}

TEST(GameFlows, ATimelineWhoseLastRecordEndsThePlayLoadsTheNextScene) {
  struct Case {
    const char* timeline;
    int16_t next;
  };
  for (const Case& c : {Case{"30 GoToTitle\n", TITLE}, Case{"30 EndOfGame\n", ENDING}}) {
    SCOPED_TRACE(c.timeline);
    Play play(STAGE, PlayMode::Normal, c.timeline);
    SceneWorld& world = play.world;
    scenedata::WriteTitleScene(play.dir.path());
    scenedata::WritePicture(play.dir.path(), "end_sora.png", 0xFF808080);
    scenedata::WriteRects(play.dir.path(), "end_kyotu.rct", 8);
    scenedata::WriteCharacters(play.dir.path(), "ending.bin",
                               "def scroll kind=2 speed=1.5 init=@h initial=@plain\n"
                               "def still kind=4 speed=0.0 init=@h initial=@plain\n"
                               "type plain script=@h\nh:\n  Halt\n");
    ASSERT_TRUE(world.FrameUntilBuilt());
    ASSERT_NO_THROW(EXPECT_TRUE(PlayUntil(world, [&] { return Built(world, c.next); })));
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
  }
}

TEST(GameFlows, EachNewPlayerIsDrawnFirstAtTheStartPoint) {
  Play play(STAGE, PlayMode::Normal, "17999 Halt\n");
  SceneWorld& world = play.world;
  // In its first frame a player has not moved yet: it is drawn, once, where it starts.
  int players = 0;
  CPlayerTask* last = nullptr;
  const auto newPlayerSeen = [&] {
    CPlayerTask* player = Find<CPlayerTask>(world);
    if (!player || player == last) return false;
    ++players;
    last = player;
    EXPECT_EQ(player->state.sprite.x, -192.0f);
    EXPECT_EQ(player->state.sprite.y, 320.0f);
    size_t drawn = 0;
    for (const auto& layer : world.graphic.drawCache->layers)
      for (const DrawCommand& command : layer)
        if (command.kind == DRAW_SPRITE && command.sprite.textureSlot == 0) {
          ++drawn;
          EXPECT_EQ(command.sprite.x, -192.0f);
          EXPECT_EQ(command.sprite.y, 320.0f);
        }
    EXPECT_EQ(drawn, 1u);
    player->dead = 1;  // shot down: the revival brings the next one
    return true;
  };
  ASSERT_TRUE(world.FrameUntilBuilt());  // the first player comes in the frame the stage is built
  ASSERT_TRUE(newPlayerSeen());
  ASSERT_TRUE(PlayUntil(world, [&] { return newPlayerSeen() && players == 3; }));
}

TEST(GameFlows, TheBossBarStaysInsideItsPictureWhateverTheHitPoints) {
  Play play(STAGE, PlayMode::Normal, "5 SpawnCharacter 1 320 120 0 0 -1 0\n");
  SceneWorld& world = play.world;
  ASSERT_TRUE(world.FrameUntilBuilt());
  ASSERT_TRUE(PlayUntil(world, [&] { return Find<CBossHpBar>(world) != nullptr; }));
  CCharTask* boss = nullptr;
  for (CTaskControlBase* task : world.controller.tasks)
    if (task->priority == PRI_ENEMY) boss = dynamic_cast<CCharTask*>(task);
  ASSERT_NE(boss, nullptr);

  // The bar is rectangle 337 of the system picture: 8 pixels wide in this data set.
  struct Case {
    int32_t hp;
    int32_t right;
  };
  for (const Case& c : {Case{1000, 8}, Case{500, 4}, Case{1500, 8}, Case{-300, 0}}) {
    SCOPED_TRACE(c.hp);
    boss->state.hp = c.hp;
    world.Frame();
    const DrawCommand* bar = nullptr;
    for (const DrawCommand& command : world.graphic.drawCache->layers[7])
      if (command.kind == DRAW_SPRITE && command.sprite.textureSlot == 4 && command.sprite.alpha == 255)
        bar = &command;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->sprite.rect.left, 0);
    EXPECT_EQ(bar->sprite.rect.right, c.right);
  }
}

}  // namespace
