// The stage select: its pictures and icons, the same camera as the character select, silence,
// the cursor, the decision two frames before the scene changes, and cancel.
#include <gtest/gtest.h>

#include <vector>

#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "screens/CChrSelectATask.h"
#include "screens/CStageSelectTask.h"
#include "stage/chars/Angles.h"
#include "tests/screens/select_world.h"

namespace {

using selecttest::SelectWorld;
using Ids = std::vector<uint16_t>;

constexpr int LAST_ID = 49;  // the character select's fixture runs on the same data here
// The same 35 frames as in the character select: after 34 the cursor's layer is still empty, and
// the 35th brings the pieces.
constexpr int TO_CHOICE = 35;
// Indexed by the cursor. The ids jump from 6 to 12, so they can't be computed from the stage
// number.
constexpr uint16_t STAGE_PICTURES[] = {6, 12, 13, 14, 15, 16};

bool HasEffect(const SelectWorld& w, int32_t slot) {
  for (int32_t e : w.effects)
    if (e == slot) return true;
  return false;
}

// The stage index set here is where the cursor starts, and it stays in the status until a decision
// replaces it.
CStageSelectTask* StartStageSelect(SelectWorld& w, int32_t stageIndex = 0) {
  w.status.playMode = static_cast<uint8_t>(PlayMode::SingleStage);
  w.status.scene = static_cast<int16_t>(SceneId::StageSelect);
  w.status.stageIndex = stageIndex;
  return w.Add(new CStageSelectTask(StageSelectParams{}));
}

TEST(StageSelect, StartStopsTheMusicAndMakesPicturesThenIcons) {
  SelectWorld w(LAST_ID);
  // Music has to be playing beforehand, or the silence checked after the first frame would prove
  // nothing.
  ASSERT_TRUE(w.sound.OpenStream("sound.dat", selecttest::SELECT_MUSIC_ENTRY));
  ASSERT_TRUE(w.sound.musicStream.Play());
  StartStageSelect(w);
  w.Frame();
  EXPECT_FALSE(w.sound.musicStream.IsPlaying());
  EXPECT_EQ(w.IdsAt(PRI_SCREEN), (Ids{0, 1, 2, 23, 8, 9, 10, 11}));
  EXPECT_FLOAT_EQ(w.Find(1)->state.sprite.x, 112);
  EXPECT_FLOAT_EQ(w.Find(23)->state.sprite.y, 486);
  ASSERT_NE(w.Background(), nullptr);
  EXPECT_EQ(w.Background()->priority, PRI_BACKGROUND);

  w.Frame();
  EXPECT_EQ(w.IdsAt(PRI_SCREEN), (Ids{0, 1, 2, 23, 8, 9, 10, 11, 17, 18, 19, 20, 21, 22}));
  for (uint16_t stage = 0; stage < 6; ++stage) {
    // The icons are 84 apart: stage 0 is at x 112 and stage 5 at 112 + 420 = 532.
    EXPECT_FLOAT_EQ(w.Find(static_cast<uint16_t>(17 + stage))->state.sprite.x, 112.0f + 84.0f * stage);
    EXPECT_FLOAT_EQ(w.Find(static_cast<uint16_t>(17 + stage))->state.sprite.y, 420.0f);
  }
  EXPECT_FALSE(w.sound.musicStream.IsPlaying());
}

TEST(StageSelect, CameraFollowsTheSamePathAsTheCharacterSelect) {
  // Flattens the camera's queues into numbers so that both screens compare with one check. The
  // dome count and the next random draw close the list; the draw is equal only if both screens
  // used the generator equally often. That gives 1024 moves of 4 values plus 2.
  auto path = [](bool stageSelect) {
    SeedRandom(99);
    SelectWorld w(LAST_ID);
    if (stageSelect)
      StartStageSelect(w);
    else
      w.Add(new CChrSelectATask(ChrSelectAParams{}));
    w.Frame();
    const CBgTask* bg = w.Background();
    std::vector<float> values;
    for (const CameraMove& m : bg->atQueue) values.insert(values.end(), {m.x, m.y, m.z, float(m.frames)});
    for (const CameraMove& m : bg->upQueue) values.insert(values.end(), {m.x, m.y, m.z, float(m.frames)});
    values.push_back(static_cast<float>(bg->objects.size()));
    values.push_back(static_cast<float>(Random()));
    return values;
  };
  const std::vector<float> stage = path(true);
  EXPECT_EQ(stage.size(), 1024u * 4 + 2);
  EXPECT_EQ(stage, path(false));
}

TEST(StageSelect, ChoiceStartsOnTheLastStageAndShowsItsPiecesByKind) {
  SelectWorld w(LAST_ID);
  // Stage 4 puts the cursor piece at 112 + 84 * 4 = 448 and selects picture 15, the fifth entry of
  // STAGE_PICTURES.
  StartStageSelect(w, 4);
  w.Frames(TO_CHOICE - 1);
  EXPECT_TRUE(w.IdsAt(PRI_PLAYER_SHOT).empty());
  w.Frame();
  EXPECT_EQ(w.IdsAt(PRI_PLAYER_SHOT), Ids{3});
  EXPECT_EQ(w.IdsAt(PRI_ENEMY_SHOT), (Ids{15, 5}));
  EXPECT_FLOAT_EQ(w.Find(3)->state.sprite.x, 448);
  EXPECT_FLOAT_EQ(w.Find(3)->state.sprite.y, 420);
  EXPECT_FLOAT_EQ(w.Find(15)->state.sprite.x, 320);
  EXPECT_FLOAT_EQ(w.Find(5)->state.sprite.x, 308);
  EXPECT_FLOAT_EQ(w.Find(5)->state.sprite.y, 252);
  // Drawn in that order above the fixed pictures and the icons, without draw offsets.
  const auto drawn = w.DrawnPieces();
  // 8 fixed pictures, 6 icons and the 3 pieces of the choice. Entry 13 is therefore the last icon,
  // and the final three are the cursor, the stage's picture and piece 5.
  ASSERT_EQ(drawn.size(), 17u);
  EXPECT_EQ(drawn[0], std::pair(320.0f, 240.0f));
  EXPECT_EQ(drawn[13], std::pair(532.0f, 420.0f));
  EXPECT_EQ(std::vector(drawn.end() - 3, drawn.end()),
            (std::vector<std::pair<float, float>>{{448, 420}, {320, 240}, {308, 252}}));
}

TEST(StageSelect, CursorWrapsRoundTheSixStages) {
  struct Case {
    int32_t start;
    std::vector<KeyBits> keys;
    int32_t cursor;
    int cursorSounds;
  } cases[] = {
      {0, {KEY_LEFT}, 5, 1},
      {5, {KEY_RIGHT}, 0, 1},
      {0, {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, 1, 1},
      {2, {KEY_RIGHT, 0, KEY_RIGHT}, 4, 2},
      {3, {KEY_UP, KEY_DOWN}, 3, 0},
  };
  // Left from 0 wraps to 5 and right from 5 to 0. Right held for three frames moves once, while a
  // released frame in between allows the second step from 3 to 4. Up and down do nothing and make
  // no sound.
  for (const Case& c : cases) {
    SelectWorld w(LAST_ID);
    CStageSelectTask* task = StartStageSelect(w, c.start);
    w.Frames(TO_CHOICE);
    int sounds = 0;
    for (KeyBits keys : c.keys) {
      w.Frame(keys);
      sounds += HasEffect(w, 11);
    }
    EXPECT_EQ(task->params.cursor, c.cursor) << c.start;
    EXPECT_EQ(sounds, c.cursorSounds) << c.start;
    EXPECT_EQ(w.IdsAt(PRI_ENEMY_SHOT), (Ids{STAGE_PICTURES[c.cursor], 5})) << c.start;
    EXPECT_FLOAT_EQ(w.Find(3)->state.sprite.x, 112.0f + 84.0f * static_cast<float>(c.cursor)) << c.start;
  }
}

TEST(StageSelect, DecisionStoresTheStageAtOnceAndLeavesAfterTwoMoreFrames) {
  SelectWorld w(LAST_ID);
  const TaskRef task(StartStageSelect(w, 1));
  w.Frames(TO_CHOICE);
  // Moves from 1 to 2 in frame 1 of the choice. The press in frame 3 is released before the wait
  // ends and is lost, and stageIndex keeps 1 although the cursor is on 2.
  w.Frame(KEY_RIGHT);
  // A press within the first twenty frames is ignored.
  w.Frame();
  w.Frame(KEY_SHOT_FRONT);
  w.Frames(20);
  EXPECT_EQ(w.status.stageIndex, 1);
  // Frame 24 of the choice, past the wait, so the press counts at once: sound and stage index come
  // in this frame, the scene change later.
  w.Frame(KEY_SHOT_FRONT);
  EXPECT_EQ(w.effects, std::vector<int32_t>{10});
  EXPECT_EQ(w.status.stageIndex, 2);
  // Two frames pass on this screen (the decision sound plays here), the third leaves.
  for (int frame = 1; frame <= 2; ++frame) {
    // The key stays down from the decision on, which must not hurry the change of scene.
    w.Frame(KEY_SHOT_FRONT);
    EXPECT_EQ(w.status.scene, static_cast<int16_t>(SceneId::StageSelect)) << frame;
    EXPECT_EQ(task.Dead(), 0) << frame;
  }
  w.Frame();
  EXPECT_EQ(w.status.scene, static_cast<int16_t>(SceneId::SingleStageCharacterSelect));
  EXPECT_EQ(w.status.stageIndex, 2);
  EXPECT_EQ(task.Dead(), 1);
}

TEST(StageSelect, CancelReturnsToTheTitleSilentlyAndKeepsTheStage) {
  SelectWorld w(LAST_ID);
  const TaskRef task(StartStageSelect(w, 1));
  w.Frames(TO_CHOICE);
  // Puts the cursor on stage 0, so a stage index still at 1 shows that cancelling doesn't store
  // the cursor.
  w.Frame(KEY_LEFT);
  w.Frames(19);
  w.Frame(KEY_SHOT_REAR);
  EXPECT_EQ(w.status.scene, static_cast<int16_t>(SceneId::Title));
  EXPECT_TRUE(w.effects.empty());
  EXPECT_EQ(w.status.stageIndex, 1);
  // As in the character select, cancelling changes the scene while the task lives on in that
  // frame; after a decision the task is dead once the scene has changed.
  EXPECT_EQ(task.Dead(), 0);
}

}  // namespace
