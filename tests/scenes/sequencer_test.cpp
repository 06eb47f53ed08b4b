// The scene sequencer: change test, load, wait, build and run, the loading screen, the demo's end
// and the pause menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "core/CKeyReadReplayTask.h"
#include "core/CKeyReadTask.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "graphics/CTextureBase.h"
#include "graphics/CXFile.h"
#include "hud/CComboBar.h"
#include "hud/CExtendTask.h"
#include "hud/CFps.h"
#include "hud/CStatusFrame.h"
#include "hud/CZankiTask.h"
#include "platform/input/Dik.h"
#include "screens/CChrSelectATask.h"
#include "screens/CEndingTask.h"
#include "screens/CPauseTask.h"
#include "screens/CStageSelectTask.h"
#include "screens/CTitleTask.h"
#include "stage/chars/CGemGenarateSysTask.h"
#include "stage/chars/CHitCheckTask.h"
#include "stage/chars/CPlayerRevivalTask.h"
#include "stage/timeline/CStageTask.h"
#include "tests/scenes/SceneDataSet.h"
#include "tests/scenes/SceneWorld.h"

namespace {

using scenetest::SceneWorld;

// A task of the old scene, which the next load deletes.
class OldTask : public CTaskControlBase {};

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The list's tasks whose classes are named, as (class, priority), in list order.
std::vector<std::pair<const std::type_info*, int32_t>> Listed(const CTaskController& controller,
                                                              const std::vector<const std::type_info*>& classes) {
  std::vector<std::pair<const std::type_info*, int32_t>> out;
  // typeid on the dereferenced task gives its dynamic class, and the match is exact: an object of
  // a derived class is not listed under its base. Tasks of other classes are skipped silently, so
  // a test that must rule out extra tasks also checks the size of the list.
  for (CTaskControlBase* task : controller.tasks)
    for (const std::type_info* c : classes)
      if (typeid(*task) == *c) out.emplace_back(c, task->priority);
  return out;
}

TEST(SceneSequencer, TitleLoadReplacesTheOldSceneAndBuildsTheTitle) {
  // Declared before the world, so the folder outlives the world that loads from it.
  q7test::ScopedTempDir dir;
  SceneWorld world;
  scenedata::WriteTitleScene(dir.path());
  world.controller.AddTask(PRI_STAGE, new OldTask);
  world.controller.AddTask(PRI_TEXT, new OldTask);
  // One texture, one model and a darkening level left by the old scene. The load has to empty both
  // slots, while the darkening is checked only after the build.
  world.graphic.CreateTextureObject(5);
  world.graphic.CreateXFile(0);
  world.graphic.darkenLevel = 4;
  world.status.lives = 7;
  world.status.score = 1234;
  world.status.stageIndex = 3;
  // Read by the title reset to choose the continues: 1 gives 99, where 0 would give 2 and 2 would
  // give 0.
  world.status.difficulty = 1;
  world.status.bombs = 1;
  world.status.gemGauge = 500;
  // Empties the log, so that what is read at the end comes from the load and the build.
  world.TakeLog();

  world.Frame();  // Load: the old scene is gone and the thread runs
  EXPECT_EQ(world.sequencer->state, &CSystemTask::WaitLoad);
  EXPECT_EQ(world.sequencer->loading, 1);
  // Both old tasks are deleted in the loading frame itself, before the thread's data is ready; the
  // sequencer has to survive its own clearing of the list.
  ASSERT_EQ(world.controller.tasks.size(), 1u);
  EXPECT_EQ(world.controller.tasks.front(), world.sequencer);
  EXPECT_EQ(world.graphic.TextureAt(5), nullptr);
  EXPECT_FALSE(world.graphic.xfileSlots[0]);
  // The title reset: difficulty 1 gives 99 continues; familiar 1's energy cap.
  EXPECT_EQ(world.status.lives, 0);
  EXPECT_EQ(world.status.score, 0);
  EXPECT_EQ(world.status.stageIndex, 0);
  EXPECT_EQ(world.status.continues, 99);
  EXPECT_EQ(world.status.bombs, 4);
  EXPECT_EQ(world.status.gemGauge, 0);
  EXPECT_EQ(world.status.familiarEnergy, 75000);

  ASSERT_TRUE(world.FrameUntilBuilt());
  EXPECT_EQ(world.sequencer->loading, 0);
  EXPECT_EQ(world.sequencer->sceneBuilt, 2);
  EXPECT_EQ(world.graphic.darkenLevel, 0);
  const auto listed = Listed(world.controller, {&typeid(CSystemTask), &typeid(CKeyReadTask), &typeid(CTitleTask)});
  // Only the order and the priorities of these three classes are compared; the key reader has to
  // come between the sequencer and the title screen.
  EXPECT_EQ(listed, (std::vector<std::pair<const std::type_info*, int32_t>>{{&typeid(CSystemTask), PRI_SYSTEM},
                                                                            {&typeid(CKeyReadTask), PRI_KEYREAD},
                                                                            {&typeid(CTitleTask), PRI_HUD}}));
  ASSERT_NE(world.graphic.TextureAt(17), nullptr);
  EXPECT_EQ(world.graphic.TextureAt(17)->rects.size(), 8u);
  EXPECT_EQ(world.graphic.TextureAt(29)->rects.size(), 143u);
  EXPECT_EQ(world.charData.definitions.size(), 89u);
  const std::vector<std::string> log = world.TakeLog();
  // The failed lookups of slots 17 and 29 are expected lines, although both slots hold a texture
  // by the end of the load.
  EXPECT_TRUE(Contains(log, "テクスチャオブジェクト17のゲットに失敗しました"));
  EXPECT_TRUE(Contains(log, "テクスチャオブジェクト29のゲットに失敗しました"));
  EXPECT_TRUE(world.sequencer->loadLock.IsSet());  // given back by the thread

  // The next frame runs the built scene; nothing changed, so no load.
  world.Frame();
  EXPECT_EQ(world.sequencer->state, &CSystemTask::Run);
  // The first frame of the built scene brings the count to 1, so the frames spent waiting for the
  // load leave nothing in it.
  EXPECT_EQ(world.status.frameCount, 1);
}

TEST(SceneSequencer, StageAndDemoBuildTheStageSetInOrder) {
  struct Case {
    int16_t scene;
    const std::type_info* reader;
    int32_t lives, continues;  // by difficulty 2: the demo sets them again at its build
  };
  // Scene 16 keeps the 9 lives and 7 continues set below, as a play carries them from stage to
  // stage. Scene 32 replaces them with the 3 and 0 of difficulty 2, and its key reader is the
  // replay class.
  for (const Case& c : {Case{16, &typeid(CKeyReadTask), 9, 7}, Case{32, &typeid(CKeyReadReplayTask), 3, 0}}) {
    SCOPED_TRACE(c.scene);
    q7test::ScopedTempDir dir;
    SceneWorld world;
    scenedata::WriteStageScene(dir.path(), 1, 2, 1);
    world.status.scene = c.scene;
    world.status.stageIndex = 1;
    world.status.difficulty = 2;
    // The background light setting becomes the darkening level at the build, which the 3 checked
    // below shows.
    world.status.bglight = 3;
    world.status.lives = 9;
    world.status.continues = 7;
    ASSERT_TRUE(world.FrameUntilBuilt());
    EXPECT_EQ(world.status.lives, c.lives);
    EXPECT_EQ(world.status.continues, c.continues);
    EXPECT_EQ(world.graphic.darkenLevel, 3);
    EXPECT_EQ(world.sequencer->stageBuilt, 1);
    EXPECT_EQ(world.stageData.commands.size(), 1u);
    EXPECT_NE(world.graphic.TextureAt(3), nullptr);

    // The positions here are the indexes used in the expected list, so a class added in the middle
    // shifts the ones after it. Only the reader at index 1 depends on the case.
    const std::vector<const std::type_info*> classes{&typeid(CSystemTask),         c.reader,
                                                     &typeid(CExtendTask),         &typeid(CStageTask),
                                                     &typeid(CStatusFrame),        &typeid(CZankiTask),
                                                     &typeid(CGemGenarateSysTask), &typeid(CFps),
                                                     &typeid(CPlayerRevivalTask),  &typeid(CComboBar),
                                                     &typeid(CHitCheckTask)};
    // Classes 4 to 9 share one priority, so this also fixes their order among themselves, which
    // the priority alone does not decide.
    const std::vector<std::pair<const std::type_info*, int32_t>> expected{
        {classes[0], PRI_SYSTEM}, {classes[1], PRI_KEYREAD}, {classes[2], PRI_EXTEND},   {classes[3], PRI_STAGE},
        {classes[4], PRI_HUD},    {classes[5], PRI_HUD},     {classes[6], PRI_HUD},      {classes[7], PRI_HUD},
        {classes[8], PRI_HUD},    {classes[9], PRI_HUD},     {classes[10], PRI_HITCHECK}};
    EXPECT_EQ(Listed(world.controller, classes), expected);
    // A cast that finds no task checks nothing, so this loop relies on the list comparison above
    // to show that the three tasks exist.
    for (CTaskControlBase* task : world.controller.tasks) {
      if (auto* revival = dynamic_cast<CPlayerRevivalTask*>(task)) {
        EXPECT_EQ(revival->params.startX, -192.0f);
        EXPECT_EQ(revival->params.startY, 320.0f);
      }
      if (auto* lives = dynamic_cast<CZankiTask*>(task)) {
        EXPECT_EQ(lives->GetParams()->homeX, 160.0f);
      }
      if (auto* combo = dynamic_cast<CComboBar*>(task)) {
        EXPECT_EQ(combo->GetParams()->scaleY, 1.0f);
      }
    }
  }
}

TEST(SceneSequencer, MenuScenesBuildTheirScreenWithTheirPlayModeCancelSceneAndDarkening) {
  struct Case {
    int16_t scene;
    uint8_t playModeBefore, playMode;
    const std::type_info* screen;
    int32_t cancelScene;  // of the character select
    // The -1 rows have no character select, so their cancelScene is never compared. In the first
    // three rows the play mode starts at the opposite value, which shows that the build sets it.
    int32_t darkenLevel;  // 3 before the build
  } cases[] = {
      {4, 1, 0, &typeid(CChrSelectATask), 2, 0},
      {5, 0, 1, &typeid(CChrSelectATask), 6, 0},
      {6, 0, 1, &typeid(CStageSelectTask), -1, 3},
      {7, 1, 1, &typeid(CEndingTask), -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    q7test::ScopedTempDir dir;
    SceneWorld world;
    world.status.scene = c.scene;
    world.status.playMode = c.playModeBefore;
    world.graphic.darkenLevel = 3;
    // Build is called directly, with no load before it, so no scene files have to be written and
    // the state must go straight to Run.
    world.sequencer->Build(&world.args);
    EXPECT_EQ(world.status.playMode, c.playMode);
    EXPECT_EQ(world.graphic.darkenLevel, c.darkenLevel);
    EXPECT_EQ(world.sequencer->sceneBuilt, c.scene);
    EXPECT_EQ(world.sequencer->state, &CSystemTask::Run);
    const auto listed = Listed(world.controller, {&typeid(CSystemTask), &typeid(CKeyReadTask), c.screen});
    EXPECT_EQ(listed, (std::vector<std::pair<const std::type_info*, int32_t>>{
                          {&typeid(CSystemTask), PRI_SYSTEM}, {&typeid(CKeyReadTask), PRI_KEYREAD}, {c.screen, PRI_SCREEN}}));
    // The list above skips classes it was not asked for; the total of 3 rules out any further
    // task.
    EXPECT_EQ(world.controller.tasks.size(), 3u);
    for (CTaskControlBase* task : world.controller.tasks)
      if (auto* select = dynamic_cast<CChrSelectATask*>(task)) {
        EXPECT_EQ(select->GetParams()->cancelScene, c.cancelScene);
        EXPECT_EQ(select->GetParams()->frame, 0);
      }
  }
}

TEST(SceneSequencer, ChangeTest) {
  struct Case {
    const char* what;
    int16_t built, scene;
    int16_t stageBuilt;
    int32_t stage;
    uint8_t reload, hold;
    bool loads;
  };
  // The stage index counts only for scenes 16 and 32: scene 2 with stage 0 built and 4 wanted does
  // not load, while scene 16 with 0 built and 1 wanted does. A reload request forces a load even
  // when scene and stage are the same. In the held row both the scene and the request ask for a
  // load, and the hold still wins.
  const Case cases[] = {
      {"same title", 2, 2, 0, 0, 0, 0, false},
      {"stage index is not looked at outside stages", 2, 2, 0, 4, 0, 0, false},
      {"title reload", 2, 2, 0, 0, 1, 0, true},
      {"new scene", 2, 4, 0, 0, 0, 0, true},
      {"same stage", 16, 16, 5, 5, 0, 0, false},
      {"next stage", 16, 16, 0, 1, 0, 0, true},
      {"stage restart", 16, 16, 2, 2, 1, 0, true},
      {"demo of another stage", 32, 32, 0, 2, 0, 0, true},
      {"held: no change and no frame", 16, 2, 0, 0, 1, 1, false},
      {"empty scene, same", 9, 9, 0, 3, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    q7test::ScopedTempDir dir;
    SceneWorld world;
    CSystemTask& task = *world.sequencer;
    // Puts the sequencer in its running state by hand, so that a single Move makes the change test
    // without an earlier load.
    task.state = &CSystemTask::Run;
    task.sceneBuilt = c.built;
    task.stageBuilt = c.stageBuilt;
    world.status.scene = c.scene;
    world.status.stageIndex = c.stage;
    world.status.reloadRequest = c.reload;
    world.status.systemHold = c.hold;
    world.status.frameCount = 10;
    task.Move(&world.args);
    EXPECT_EQ(task.state == &CSystemTask::Load, c.loads);
    // The frame is counted even when the same Move decides to load; only the hold keeps the count
    // at 10.
    EXPECT_EQ(world.status.frameCount, c.hold ? 10 : 11);
    if (c.loads) {
      // The built scene and stage are recorded when the load is chosen, not when it ends, and the
      // request is used up there. Were it left set, the finished scene would be loaded again.
      EXPECT_EQ(task.sceneBuilt, c.scene);
      EXPECT_EQ(task.stageBuilt, c.stage);
      EXPECT_EQ(world.status.reloadRequest, 0);
    } else {
      // A request made during a hold stays pending, so it can still take effect once the hold
      // ends.
      EXPECT_EQ(world.status.reloadRequest, c.reload);
    }
  }
}

TEST(SceneSequencer, EmptySceneLoadsNothingAndBuildsNoTask) {
  q7test::ScopedTempDir dir;
  SceneWorld world;
  // A scene number with nothing to load or build still passes through load, wait and build. It
  // must leave the lives and the darkening as they were, and the sequencer as the only task.
  world.status.scene = 3;
  world.status.lives = 6;
  world.graphic.darkenLevel = 2;
  ASSERT_TRUE(world.FrameUntilBuilt());
  EXPECT_EQ(world.controller.tasks.size(), 1u);
  EXPECT_TRUE(world.sequencer->loadList.empty());
  EXPECT_EQ(world.status.lives, 6);
  EXPECT_EQ(world.graphic.darkenLevel, 2);
}

TEST(SceneSequencer, LoadingScreenDrawsThePictureAndTheTurningEmblem) {
  q7test::ScopedTempDir dir;
  SceneWorld world;
  // Rectangles 1 and 2 differ in their left and right edges, so the checks below can tell which
  // one a sprite uses.
  world.graphic.textureSlots[TEX_LOADING]->rects = {{0, 0, 1, 1}, {0, 0, 64, 64}, {64, 0, 128, 64}};
  CSystemTask& task = *world.sequencer;
  CDrawCache& cache = *world.graphic.drawCache;
  struct Case {
    int32_t angleBefore;
    float rotY;
  };
  task.loading = 1;
  // Each draw adds 64 to the angle and takes the remainder by 4096, which keeps the sign: 4032 +
  // 64 = 4096 gives 0, 4096 + 64 = 4160 gives 64, and -200 + 64 gives -136. The last case passes
  // the 32-bit limit: 0x7FFFFFF0 + 64 wraps to -2147483600, whose remainder is -4048.
  for (const Case& c : {Case{4032, 0.0f}, Case{4096, 64.0f}, Case{-200, -136.0f}, Case{0x7FFFFFF0, -4048.0f}}) {
    SCOPED_TRACE(c.angleBefore);
    // Without this the sprites of the previous case would stay in the layers and the size checks
    // of 1 would fail.
    cache.Clear();
    task.emblemAngle = c.angleBefore;
    task.Draw(&world.args);
    // One sprite in each of three layers: the captured picture in 5, the turning emblem in 6 and
    // the still base in 7, so the base is drawn over the emblem.
    ASSERT_EQ(cache.layers[5].size(), 1u);
    ASSERT_EQ(cache.layers[6].size(), 1u);
    ASSERT_EQ(cache.layers[7].size(), 1u);
    const SpritePayload& picture = cache.layers[5][0].sprite;
    const SpritePayload& spinning = cache.layers[6][0].sprite;
    const SpritePayload& base = cache.layers[7][0].sprite;
    for (const DrawCommand* command : {&cache.layers[5][0], &cache.layers[6][0], &cache.layers[7][0]}) {
      EXPECT_EQ(command->kind, DRAW_SPRITE);
      EXPECT_EQ(command->sprite.z, 1.0f);
      EXPECT_EQ(command->sprite.width, 0.0f);
      EXPECT_EQ(command->sprite.color, 0xFFFFFFu);
    }
    EXPECT_EQ(picture.textureSlot, TEX_RENDTEX);
    EXPECT_EQ(picture.rect.right, 640);  // rectangle 0: the whole captured screen
    EXPECT_EQ(std::make_pair(picture.x, picture.y), std::make_pair(320.0f, 240.0f));
    EXPECT_EQ(picture.blendMode, 6);
    EXPECT_EQ(picture.alpha, 255);
    EXPECT_EQ(std::make_tuple(picture.scaleX, picture.scaleY, picture.scaleZ), std::make_tuple(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(std::make_tuple(picture.rotX, picture.rotY, picture.rotZ), std::make_tuple(0.0f, 0.0f, 0.0f));

    EXPECT_EQ(base.textureSlot, TEX_LOADING);
    EXPECT_EQ(base.rect.right, 64);  // rectangle 1
    EXPECT_EQ(std::make_pair(base.x, base.y), std::make_pair(560.0f, 456.0f));
    EXPECT_EQ(base.blendMode, 1);
    EXPECT_EQ(base.alpha, 255);
    EXPECT_EQ(std::make_tuple(base.rotX, base.rotY, base.rotZ), std::make_tuple(0.0f, 0.0f, 0.0f));

    EXPECT_EQ(spinning.textureSlot, TEX_LOADING);
    EXPECT_EQ(spinning.rect.left, 64);  // rectangle 2
    EXPECT_EQ(std::make_pair(spinning.x, spinning.y), std::make_pair(560.0f, 456.0f));
    EXPECT_EQ(spinning.blendMode, 7);
    EXPECT_EQ(spinning.alpha, 160);
    EXPECT_EQ(std::make_tuple(spinning.scaleX, spinning.scaleY, spinning.scaleZ), std::make_tuple(0.6f, 0.6f, 1.0f));
    EXPECT_EQ(std::make_tuple(spinning.rotX, spinning.rotY, spinning.rotZ), std::make_tuple(0.0f, c.rotY, 1.0f));
  }

  // With loading at 0 nothing is drawn and the angle stands still, so the emblem turns only while
  // the loading screen is up.
  cache.Clear();
  task.loading = 0;
  task.emblemAngle = 0;
  task.Draw(&world.args);
  for (const auto& layer : cache.layers) EXPECT_TRUE(layer.empty());
  EXPECT_EQ(task.emblemAngle, 0);
}

TEST(SceneSequencer, AnyInputEndsTheDemo) {
  q7test::ScopedTempDir dir;
  SceneWorld world;
  CSystemTask& task = *world.sequencer;
  task.state = &CSystemTask::Run;
  task.sceneBuilt = 32;
  world.status.scene = 32;
  world.keyInput.keyWord = KEY_PAUSE;  // recorded keys of the demo: no pause, no end
  task.Move(&world.args);
  EXPECT_EQ(world.status.scene, 32);
  // Still the sequencer alone: the pause key in the key word opened no menu either.
  EXPECT_EQ(world.controller.tasks.size(), 1u);

  // The demo watches the keyboard itself, not the key word, which holds the recorded keys. 0x80 is
  // the bit DirectInput sets for a key that is down.
  world.backends.input->keyboard.keys[plat::DIK_Z] = 0x80;
  task.Move(&world.args);
  // The input changes the scene to 2 before the change test of the same Move, which then already
  // picks the load.
  EXPECT_EQ(world.status.scene, 2);
  EXPECT_EQ(task.state, &CSystemTask::Load);  // the title loads in the next frame
}

TEST(SceneSequencer, PauseKeyOpensThePauseMenuInStagesOnly) {
  struct Case {
    int16_t scene;
    uint8_t hold;
    KeyBits keys;
    bool reader, tally;  // a key reader alive; a stage-clear tally running
    bool opens;
  };
  // The first two rows open the menu: the pause bit is enough, whatever other keys are down with
  // it. Each other row breaks one condition: a hold, no pause bit, a scene other than 16, no key
  // reader, or a running tally.
  const Case cases[] = {
      {16, 0, KEY_PAUSE, true, false, true},  {16, 0, KEY_PAUSE | KEY_SHOT_FRONT, true, false, true},
      {16, 1, KEY_PAUSE, true, false, false}, {16, 0, KEY_BOMB, true, false, false},
      {2, 0, KEY_PAUSE, true, false, false},  {16, 0, KEY_PAUSE, false, false, false},
      {16, 0, KEY_PAUSE, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << " " << int{c.hold} << " " << c.keys << " " << c.reader << c.tally);
    q7test::ScopedTempDir dir;
    SceneWorld world;
    // A plain OldTask at the reader's priority is enough to let the menu open, so the sequencer
    // looks for the reader and the tally by priority and not by class.
    if (c.reader) world.controller.AddTask(PRI_KEYREAD, new OldTask);
    if (c.tally) world.controller.AddTask(PRI_STAGECLEAR, new OldTask);
    CSystemTask& task = *world.sequencer;
    task.state = &CSystemTask::Run;
    task.sceneBuilt = c.scene;
    world.status.scene = c.scene;
    world.status.systemHold = c.hold;
    world.keyInput.keyWord = c.keys;
    task.Move(&world.args);
    const auto listed = Listed(world.controller, {&typeid(CPauseTask)});
    if (c.opens) {
      ASSERT_EQ(listed.size(), 1u);
      EXPECT_EQ(listed[0].second, PRI_OVERLAY);
      // The scene stays in its running state under the menu; pausing is a task added to the list,
      // not a state of the sequencer.
      EXPECT_EQ(task.state, &CSystemTask::Run);
    } else {
      EXPECT_TRUE(listed.empty());
    }
  }
}

}  // namespace
