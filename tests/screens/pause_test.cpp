// The pause menu: its hold, the three items, the confirmations and the restart rules.
#include <gtest/gtest.h>

#include "scenes/CSystemTask.h"
#include "screens/CPauseTask.h"
#include "tests/screens/OverlayWorld.h"

namespace {

using overlaytest::OverlayWorld;

// Counts its moves and draws: the stage under the menu.
class StageProbe : public CTaskControlBase {
 public:
  void Move(FrameArgs*) override { ++moves; }
  // Counted apart from the moves, because the hold must stop the moves and leave the drawing
  // running.
  void Draw(FrameArgs*) override { ++draws; }
  int moves = 0;
  int draws = 0;
};

// Open and EnterMenu take one frame each; the menu's 21st frame is the first that takes decide.
constexpr int FRAMES_TO_DECIDE = 22;

// Starts in stage 3 with a score and with one life, bomb and continue, so that a test can tell a
// reset value from one left alone. The menu is already added when a test body begins, but no frame
// has run.
class Pause : public ::testing::Test {
 protected:
  Pause() {
    world.status.scene = static_cast<int16_t>(SceneId::Stage);
    world.status.stageIndex = 3;
    world.status.score = 123456;
    world.status.bombs = 1;
    world.status.lives = 1;
    world.status.continues = 1;
    probe = world.Add(new StageProbe, PRI_STAGE);
    menu = world.Add(new CPauseTask(PauseParams{}, &world.args));
    // The raw pointer in menu must not be used once the menu is deleted; ref can still be asked
    // then.
    ref = TaskRef(menu);
  }

  // A press of one frame, then a frame with nothing held.
  void Press(KeyBits key) {
    world.Frame(key);
    // The empty frame makes the next press of the same key a fresh one. It also counts towards the
    // 20 frame wait, so a press costs two frames.
    world.Frame();
  }
  // Waits until decide is taken, then presses it.
  void Decide() {
    // Counted from a menu that has not run yet, this ends exactly after menu frame 20. From an
    // opened menu it waits longer than needed, which does no harm.
    world.Frames(FRAMES_TO_DECIDE);
    Press(KEY_SHOT_FRONT);
  }
  // Open and EnterMenu.
  void Open() { world.Frames(2); }
  // Chooses a menu item from the opened menu (cursor on item 0) and waits out the confirmation's
  // first 20 frames.
  void Choose(int item) {
    // The steps are relative, so with the cursor elsewhere another item would be chosen: from item
    // 2, two steps down wrap to item 1.
    for (int i = 0; i < item; ++i) Press(KEY_DOWN);
    Decide();
    // The empty frame at the end of Decide was the first of the confirmation's two opening frames.
    // These 21 are the second one and the 20 in which decide is ignored, so the caller's next
    // frame is the first that can answer.
    world.Frames(FRAMES_TO_DECIDE - 1);
  }

  OverlayWorld world;
  StageProbe* probe = nullptr;
  CPauseTask* menu = nullptr;
  TaskRef ref;
};

TEST_F(Pause, HoldsTheStageWhichStillDrawsUntilContinueGame) {
  EXPECT_EQ(world.status.systemHold, 1) << "held from the constructor on";
  // Two opening frames and menu frames 1 to 20, with decide down in all of them.
  world.Frames(FRAMES_TO_DECIDE, KEY_SHOT_FRONT);
  EXPECT_EQ(probe->moves, 0);
  EXPECT_EQ(probe->draws, FRAMES_TO_DECIDE);
  EXPECT_TRUE(ref.Get()) << "decide held through the first 20 frames is not taken";

  world.Frame(KEY_SHOT_FRONT);  // menu frame 21: the held key counts as a fresh press
  EXPECT_TRUE(world.Effect(10));
  EXPECT_EQ(world.status.systemHold, 0);
  EXPECT_TRUE(ref.IsDeleted()) << "dead in its move, deleted in the same frame's draw pass";
  world.Frame();
  // Exactly one move: the frame that released the hold did not yet move the stage.
  EXPECT_EQ(probe->moves, 1) << "the stage moves again";
  EXPECT_EQ(world.status.score, 123456);
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Stage));
}

TEST_F(Pause, DecideInTheFirstTwentyFramesIsIgnored) {
  world.Frames(2);
  for (int i = 0; i < 10; ++i) Press(KEY_SHOT_FRONT);  // menu frames 1 to 20
  EXPECT_FALSE(world.Effect(10));
  EXPECT_EQ(world.status.systemHold, 1);
  ASSERT_TRUE(ref.Get());
  // The ten early presses were dropped, not stored: it takes a new press in menu frame 21 to close
  // the menu.
  world.Frame(KEY_SHOT_FRONT);
  EXPECT_TRUE(ref.IsDeleted());
}

TEST_F(Pause, MenuRowsAreGlyphSpritesWithTheChosenRowOpaque) {
  world.Frames(3);
  EXPECT_EQ(world.TextAt(192), "CONTINUE GAME");
  EXPECT_EQ(world.TextAt(216), "RESTART GAME");
  EXPECT_EQ(world.TextAt(240), "QUIT");
  // The glyphs lie in layer 7 in reading order, so entries 0 and 1 are the "C" and "O" of the
  // first row, 18 pixels apart.
  const DrawCommand& first = world.cache.layers[7].front();
  EXPECT_EQ(first.sprite.x, 314.0f);
  EXPECT_EQ(world.cache.layers[7][1].sprite.x, 332.0f);
  EXPECT_EQ(first.sprite.scaleX, 0.6f);
  EXPECT_EQ(first.sprite.scaleZ, 0.6f);
  EXPECT_EQ(first.sprite.z, 1.0f);
  EXPECT_EQ(first.sprite.blendMode, 6);
  EXPECT_EQ(first.sprite.color, 0xFFFFFFu);

  struct Step {
    KeyBits key;
    int chosen;
  };
  // Up from the first item wraps to the last, down from the last to the first.
  for (Step step : {Step{0, 0}, Step{KEY_DOWN, 1}, Step{KEY_DOWN, 2}, Step{KEY_DOWN, 0}, Step{KEY_UP, 2}}) {
    // The first step has no key and checks the cursor as the menu opens. The others press, hold
    // and release, since without the release the second KEY_DOWN would count as held.
    if (step.key) {
      world.Frame(step.key);
      EXPECT_TRUE(world.Effect(11));
      world.Frame(step.key);
      EXPECT_FALSE(world.Effect(11)) << "a held key moves once";
      world.Frame();
    }
    EXPECT_EQ(menu->cursor, step.chosen);
    // Rows are 24 pixels apart, at y = 192, 216 and 240. Checking all three shows that the
    // highlight also leaves the row it was on.
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(world.AlphaAt(192.0f + 24.0f * static_cast<float>(row)), row == step.chosen ? 255 : 128)
          << "row " << row << " with item " << step.chosen << " chosen";
  }
}

TEST_F(Pause, QuitConfirmedGoesToTheTitle) {
  Open();
  Choose(2);
  // The confirmation puts its question at y = 160 and reuses the first two row positions of the
  // menu for its answers.
  EXPECT_EQ(world.TextAt(160), "REALLY?");
  EXPECT_EQ(world.TextAt(192), "YES");
  EXPECT_EQ(world.TextAt(216), "NO");
  EXPECT_EQ(world.AlphaAt(160), 255);
  EXPECT_EQ(world.AlphaAt(192), 255) << "the confirmation starts on \"YES\"";
  EXPECT_EQ(world.AlphaAt(216), 128);
  EXPECT_EQ(world.status.systemHold, 1);
  world.Frame(KEY_SHOT_FRONT);
  EXPECT_TRUE(world.Effect(10));
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Title));
  EXPECT_EQ(world.status.systemHold, 0);
  EXPECT_TRUE(ref.IsDeleted());
  EXPECT_EQ(world.status.score, 123456) << "quitting changes nothing else";
}

TEST_F(Pause, NoAndCancelReturnToTheMenuOnTheSameItem) {
  Open();
  // Both rounds run in one world: first decide on "NO", then cancel with the cursor still on
  // "YES", which shows that cancel does not depend on the chosen answer.
  for (KeyBits way : {KEY_SHOT_FRONT, KEY_SHOT_REAR}) {
    SCOPED_TRACE(way);
    Choose(2);
    if (way == KEY_SHOT_FRONT) Press(KEY_DOWN);  // "NO"
    world.Frame(way);
    EXPECT_TRUE(world.Effect(10)) << "the way back sounds as a decision";
    world.Frame();
    world.Frame();  // Open, then EnterMenu
    EXPECT_EQ(world.TextAt(240), "QUIT");
    EXPECT_EQ(menu->cursor, 2);
    EXPECT_EQ(world.AlphaAt(240), 255) << "\"QUIT\" still highlighted";
    EXPECT_EQ(world.AlphaAt(192), 128);
    EXPECT_EQ(world.status.systemHold, 1);
    EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Stage));
    // From item 2 two steps up lead to 1 and then 0, where Choose expects the cursor.
    for (int i = 0; i < 2; ++i) Press(KEY_UP);  // back on "CONTINUE GAME" for the next round
  }
}

TEST_F(Pause, CancelIsNotTakenInTheMenu) {
  // Waiting first rules out the 20 frame delay as the reason why the two keys do nothing.
  world.Frames(FRAMES_TO_DECIDE);
  Press(KEY_SHOT_REAR);
  Press(KEY_PAUSE);
  EXPECT_TRUE(ref.Get());
  EXPECT_EQ(world.status.systemHold, 1);
}

TEST_F(Pause, DecideHeldThroughRestartSelectsYes) {
  Open();
  Press(KEY_DOWN);
  // The press of KEY_DOWN used menu frames 1 and 2, so the held key decides in the 19th of these
  // 44 frames. The confirmation then needs 2 opening frames and 20 of waiting and takes the same
  // held key in its 21st, the 42nd frame here.
  world.Frames(2 * FRAMES_TO_DECIDE, KEY_SHOT_FRONT);
  EXPECT_TRUE(ref.IsDeleted());
  EXPECT_EQ(world.status.reloadRequest, 1);
  EXPECT_EQ(world.status.systemHold, 0);
}

// Play mode 0 goes back to stage 0, while play mode 1 keeps stage 3 and leaves no continues. Lives
// depend on the difficulty in both: 5 for 0 and 1, 3 for 2, and 1 for the higher values tested,
// which equals the starting value.
TEST(PauseRestart, ResetsThePlayByModeAndDifficulty) {
  struct Case {
    uint8_t playMode;
    int32_t difficulty;
    int32_t lives;
    int32_t continues;
    int32_t stage;
  };
  // Lives and continues start at 1 and the stage at 3.
  const Case cases[] = {
      {0, 0, 5, 2, 0}, {0, 1, 5, 99, 0}, {0, 2, 3, 0, 0}, {0, 3, 1, 1, 0},
      {1, 0, 5, 0, 3}, {1, 1, 5, 0, 3},  {1, 2, 3, 0, 3}, {1, 7, 1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "play mode " << int{c.playMode} << " difficulty " << c.difficulty);
    // A new world for each case, because a restart changes the status and closes the menu.
    OverlayWorld world;
    GameStatus& s = world.status;
    s.scene = static_cast<int16_t>(SceneId::Stage);
    s.playMode = c.playMode;
    s.difficulty = c.difficulty;
    s.stageIndex = 3;
    s.score = 99999;
    s.bombs = 0;
    s.lives = 1;
    s.continues = 1;
    TaskRef ref(world.Add(new CPauseTask(PauseParams{}, &world.args)));
    world.Frames(2);
    world.Frame(KEY_DOWN);
    world.Frames(FRAMES_TO_DECIDE);
    world.Frame(KEY_SHOT_FRONT);  // "RESTART GAME"
    // One frame more than the confirmation needs before it takes decide.
    world.Frames(FRAMES_TO_DECIDE + 1);
    world.Frame(KEY_SHOT_FRONT);  // "YES"
    EXPECT_TRUE(ref.IsDeleted());
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.bombs, 4);
    EXPECT_EQ(s.lives, c.lives);
    EXPECT_EQ(s.continues, c.continues);
    EXPECT_EQ(s.stageIndex, c.stage);
    EXPECT_EQ(s.scene, static_cast<int16_t>(SceneId::Stage));
    EXPECT_EQ(s.reloadRequest, 1);
    EXPECT_EQ(s.systemHold, 0);
  }
}

TEST(PauseRestart, InAnotherPlayModeTheConfirmationStaysOpen) {
  OverlayWorld world;
  world.status.playMode = 2;
  TaskRef ref(world.Add(new CPauseTask(PauseParams{}, &world.args)));
  world.Frames(2);
  world.Frame(KEY_DOWN);
  world.Frames(FRAMES_TO_DECIDE);
  world.Frame(KEY_SHOT_FRONT);
  world.Frames(FRAMES_TO_DECIDE + 1);
  world.Frame(KEY_SHOT_FRONT);
  // One more frame shows that the confirmation is still running and drawn after "YES", not just
  // waiting to be deleted.
  world.Frame();
  EXPECT_TRUE(ref.Get());
  EXPECT_EQ(world.TextAt(160), "REALLY?");
  EXPECT_EQ(world.status.systemHold, 1);
  EXPECT_EQ(world.status.reloadRequest, 0);
}

// With the scene sequencer running the stage: the pause key opens the menu, and the scene
// requests of the menu are taken up once the hold is gone.
class PauseInAStage : public ::testing::Test {
 protected:
  PauseInAStage() {
    const int32_t params[1] = {0};
    sequencer = world.Add(new CSystemTask(params, &world.args), PRI_SYSTEM);
    world.Add(new CTaskControlBase, PRI_KEYREAD);  // the stage's key reader (keys come from Frame)
    // The sequencer is put straight into Run with the stage counted as built. sceneBuilt and scene
    // must agree here, since a difference makes it start a load, as the quit test shows.
    sequencer->state = &CSystemTask::Run;
    sequencer->sceneBuilt = static_cast<int16_t>(SceneId::Stage);
    world.status.scene = static_cast<int16_t>(SceneId::Stage);
  }

  // Searches the task list anew on each call, because the sequencer makes the menu itself and may
  // make another later. Gives null when no menu is open.
  CPauseTask* Menu() const {
    for (CTaskControlBase* task : world.controller.tasks)
      if (auto* menu = dynamic_cast<CPauseTask*>(task)) return menu;
    return nullptr;
  }

  OverlayWorld world;
  CSystemTask* sequencer = nullptr;
};

TEST_F(PauseInAStage, ContinueWithThePauseKeyDownOpensTheMenuAgain) {
  world.Frame(KEY_PAUSE);
  TaskRef first(Menu());
  ASSERT_TRUE(first.Get());
  EXPECT_EQ(world.status.systemHold, 1);
  // The menu already ran its first opening frame in the frame that made it, so 21 more reach the
  // end of menu frame 20.
  world.Frames(FRAMES_TO_DECIDE - 1);
  world.Frame(KEY_SHOT_FRONT | KEY_PAUSE);  // "CONTINUE GAME"
  EXPECT_TRUE(first.IsDeleted());
  EXPECT_EQ(world.status.systemHold, 0);
  EXPECT_EQ(Menu(), nullptr);
  // The pause key is down in this frame and the one before; no release is needed for a new menu.
  // While the first one held the game, the same key opened nothing.
  world.Frame(KEY_PAUSE);
  EXPECT_NE(Menu(), nullptr) << "a new menu in the next frame";
  EXPECT_EQ(world.status.systemHold, 1);
}

TEST_F(PauseInAStage, QuitLoadsTheTitleInTheNextFrame) {
  world.Frame(KEY_PAUSE);
  world.Frames(2);
  // Up from item 0 wraps to item 2.
  world.Frame(KEY_UP);  // "QUIT"
  world.Frames(FRAMES_TO_DECIDE);
  world.Frame(KEY_SHOT_FRONT);
  world.Frames(FRAMES_TO_DECIDE);
  EXPECT_EQ(sequencer->state, &CSystemTask::Run) << "no load while the menu holds the game";
  world.Frame(KEY_SHOT_FRONT);  // "YES"
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Title));
  EXPECT_EQ(Menu(), nullptr);
  // The menu writes the scene request and drops the hold in its own move. The sequencer acts on it
  // one frame later: it sees that scene differs from sceneBuilt, records the title and switches to
  // Load.
  world.Frame();
  EXPECT_EQ(sequencer->state, &CSystemTask::Load);
  EXPECT_EQ(sequencer->sceneBuilt, static_cast<int16_t>(SceneId::Title));
}

}  // namespace
