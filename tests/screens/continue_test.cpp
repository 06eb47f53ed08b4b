// The continue screen: its countdown, texts and game-over picture, a continue, and the ways out
// to the title or to name entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "screens/CContinueTask.h"
#include "screens/CNameEntryTask.h"
#include "tests/screens/OverlayWorld.h"

namespace {

using overlaytest::OverlayWorld;

// Open and EnterCountdown take one frame each.
constexpr int OPENING_FRAMES = 2;
// Frames of countdown until the number reaches 0.
constexpr int COUNTDOWN_FRAMES = 541;

class Continue : public ::testing::Test {
 protected:
  // The status is filled in before the screen is made. The TaskRef can still be asked after the
  // task has been deleted, when the raw pointer must no longer be used.
  Continue() {
    world.status.character = 2;
    world.status.continues = 2;
    world.status.lives = 0;
    world.status.score = 4321;
    screen = world.Add(new CContinueTask(ContinueParams{}, &world.args));
    ref = TaskRef(screen);
  }

  // Frames until the given frame of the countdown has run.
  void ToCountdownFrame(int frame, KeyBits keys = 0) {
    // The target is absolute, so frames already run are subtracted: after 3 frames, asking for
    // frame 540 runs 2 + 540 - 3 = 539 more. A target already passed gives a negative count and
    // runs nothing.
    world.Frames(OPENING_FRAMES + frame - static_cast<int>(world.frameNumber), keys);
  }
  // The drawn picture of slot 25, or nullptr.
  const overlaytest::Glyph* Picture() {
    // The glyphs are kept in a member so that the returned pointer outlives the call. The next
    // call replaces them, so a pointer must not be kept across calls.
    pictures = world.Glyphs(25);
    return pictures.empty() ? nullptr : &pictures.front();
  }

  OverlayWorld world;
  CContinueTask* screen = nullptr;
  TaskRef ref;
  std::vector<overlaytest::Glyph> pictures;
};

TEST_F(Continue, CountsDownFromTenAndShowsTheCredits) {
  EXPECT_EQ(world.status.systemHold, 1);
  for (int frame = 0; frame < OPENING_FRAMES; ++frame) {
    world.Frame();
    EXPECT_EQ(world.TextAt(180), "CONTINUE?10");
  }
  EXPECT_EQ(world.TextAt(224), "CREDITS2");
  const auto texts = world.Texts();
  // Two words on each of the two rows: a label and its number.
  ASSERT_EQ(texts.size(), 4u) << "the last frame's texts are replaced, not added to";
  EXPECT_STREQ(texts[1]->text, "10");
  EXPECT_EQ(texts[1]->x, 424.0f);
  EXPECT_EQ(texts[1]->color, 0xFFFFFFu);
  EXPECT_EQ(texts[0]->color, 0xAAAAFFu);
  EXPECT_EQ(texts[0]->pitch, 22);
  EXPECT_EQ(texts[2]->pitch, 18);
  EXPECT_EQ(texts[2]->scaleX, 0.6f);

  world.Frame();
  EXPECT_EQ(world.TextAt(180), "CONTINUE?9") << "9 from the first frame of countdown";
  // The countdown starts with 600 frames, and the number shown is the whole seconds left: 599 / 60
  // gives 9 in the first frame, 60 / 60 gives 1 in frame 540 and 59 / 60 gives 0 in frame 541.
  ToCountdownFrame(COUNTDOWN_FRAMES - 1);
  EXPECT_EQ(world.TextAt(180), "CONTINUE?1");
  EXPECT_EQ(Picture(), nullptr);
  world.Frame();
  EXPECT_EQ(screen->seconds, 0);
  EXPECT_EQ(world.TextAt(180), "CONTINUE?0") << "0 only with the game-over picture";
  ASSERT_NE(Picture(), nullptr);
}

TEST_F(Continue, WithoutARankTheGameOverPictureFadesInAndTheTitleFollows) {
  ToCountdownFrame(COUNTDOWN_FRAMES);
  ASSERT_NE(Picture(), nullptr);
  EXPECT_EQ(Picture()->rect, 3) << "the character's picture: character + 1";
  EXPECT_EQ(Picture()->x, 320.0f);
  EXPECT_EQ(Picture()->alpha, 74);
  // The picture has just been found in layer 7, so the search has a match and its result can be
  // dereferenced.
  const DrawCommand& picture = *std::find_if(world.cache.layers[7].begin(), world.cache.layers[7].end(),
                                             [](const DrawCommand& c) { return c.sprite.textureSlot == 25; });
  EXPECT_EQ(picture.sprite.scaleX, 1.25f);
  EXPECT_EQ(picture.sprite.scaleZ, 1.0f);
  EXPECT_EQ(picture.sprite.blendMode, 6);
  EXPECT_EQ(world.CountAt(PRI_OVERLAY), 1u) << "no name entry";

  world.Frames(179);
  // One step a frame: 74 + 179 = 253. The next frame shows 255, not 254, so the picture ends fully
  // opaque.
  EXPECT_EQ(Picture()->alpha, 253);
  world.Frame();
  EXPECT_EQ(Picture()->alpha, 255);
  // The hold lasts through the last frame of the picture and is released in the same frame that
  // sets the title scene.
  EXPECT_EQ(world.status.systemHold, 1);
  EXPECT_EQ(world.status.scene, 0);
  world.Frame();  // the 181st frame after the countdown
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Title));
  EXPECT_EQ(world.status.systemHold, 0);
  EXPECT_TRUE(ref.IsDeleted());
}

TEST_F(Continue, WithARankNameEntryStartsAtOnceOverTheHeldGame) {
  ScoreEntry record{};
  // One point above the best default score of 10000, so the record ranks first and name entry
  // opens.
  record.score = 10001;
  world.scoreData.SetCurrentRecord(record);
  ToCountdownFrame(COUNTDOWN_FRAMES);
  ASSERT_EQ(world.CountAt(PRI_OVERLAY), 2u);
  EXPECT_NE(dynamic_cast<CNameEntryTask*>(*std::next(world.controller.tasks.begin())), nullptr);
  // Far beyond the 181 frames after which the title would follow without a rank.
  world.Frames(400);
  EXPECT_TRUE(ref.Get()) << "the continue screen waits for the name entry";
  EXPECT_EQ(screen->endFrames, 400);
  ASSERT_NE(Picture(), nullptr);
  EXPECT_EQ(Picture()->alpha, 255);
  EXPECT_EQ(world.status.systemHold, 1);
  EXPECT_EQ(world.status.scene, 0);
}

TEST_F(Continue, DecideAfterTwentyFramesContinuesWithTheLivesOfTheDifficulty) {
  struct Case {
    int32_t difficulty;
    int32_t lives;
  };
  for (Case c : {Case{0, 5}, Case{1, 5}, Case{2, 3}, Case{5, 0}}) {
    SCOPED_TRACE(c.difficulty);
    OverlayWorld w;
    w.status.difficulty = c.difficulty;
    w.status.continues = 2;
    w.status.score = 4321;
    TaskRef task(w.Add(new CContinueTask(ContinueParams{}, &w.args)));
    // The key is held from the first frame on, and the very next frame accepts it: a held key is
    // enough, without a fresh press.
    w.Frames(OPENING_FRAMES + 20, KEY_SHOT_FRONT);
    EXPECT_TRUE(task.Get()) << "decide in the first 20 frames is not taken";
    EXPECT_EQ(w.status.continues, 2);
    w.Frame(KEY_SHOT_FRONT);
    EXPECT_TRUE(w.Effect(10));
    EXPECT_TRUE(task.IsDeleted());
    EXPECT_EQ(w.status.lives, c.lives);
    EXPECT_EQ(w.status.continues, 1);
    EXPECT_EQ(w.status.score, 0);
    EXPECT_EQ(w.status.systemHold, 0);
    EXPECT_TRUE(w.Texts().empty()) << "the texts go with the screen";
    EXPECT_EQ(w.status.scene, 0);
  }
}

TEST_F(Continue, WithNoCreditsDecideChangesNothing) {
  // Changed after the screen was made; the row still shows 0 below, so the credits are read from
  // the status as the screen runs.
  world.status.continues = 0;
  // Past the 20 frames in which decide is ignored, so only the lack of credits can refuse it.
  ToCountdownFrame(30);
  world.Frame(KEY_SHOT_FRONT);
  world.Frame();
  EXPECT_FALSE(world.Effect(10));
  EXPECT_TRUE(ref.Get());
  EXPECT_EQ(world.status.score, 4321);
  EXPECT_EQ(world.status.systemHold, 1);
  EXPECT_EQ(world.TextAt(224), "CREDITS0");
}

TEST_F(Continue, ContinueInTheLastFrameOfTheCountdownStartsNoGameOver) {
  ScoreEntry record{};
  // A ranking score, so that running out in this frame would have opened name entry. With 540
  // frames done, the next one brings the number to 0 and sees the key at once, and the continue
  // has to win.
  record.score = 10001;
  world.scoreData.SetCurrentRecord(record);
  ToCountdownFrame(COUNTDOWN_FRAMES - 1);
  world.Frame(KEY_SHOT_FRONT);
  EXPECT_TRUE(ref.IsDeleted());
  EXPECT_EQ(world.CountAt(PRI_OVERLAY), 0u) << "no name entry after a continue";
  EXPECT_EQ(world.status.systemHold, 0);
}

TEST_F(Continue, CancelAfterThreeSecondsCutsToTheNextLowerSecond) {
  ToCountdownFrame(180, KEY_SHOT_REAR);
  EXPECT_EQ(screen->countdown, 420) << "cancel is not taken in the first 180 frames";
  world.Frame(KEY_SHOT_REAR);  // frame 181: a key held until now counts; 419 frames left, 6 shown
  EXPECT_EQ(screen->seconds, 5);
  EXPECT_EQ(screen->countdown, 300);
  EXPECT_FALSE(world.Effect(10)) << "silent";
  // The cut lands on the start of a second, so the next frame already shows one less.
  world.Frame();
  EXPECT_EQ(screen->seconds, 4);
  world.Frame(KEY_SHOT_REAR);
  EXPECT_EQ(screen->seconds, 3);
  EXPECT_EQ(screen->countdown, 180);
  world.Frame();
  // 180 left became 179 in the plain frame and 178 in this one, which shows 2; the cut goes to 1
  // second, or 60 frames.
  world.Frame(KEY_SHOT_REAR);
  EXPECT_EQ(screen->countdown, 60);
  EXPECT_EQ(Picture(), nullptr);
  // 60 - 1 = 59 frames are less than a whole second, so the number is 0 and the game-over picture
  // starts.
  world.Frame();
  EXPECT_EQ(screen->seconds, 0);
  ASSERT_NE(Picture(), nullptr) << "the countdown has run out";
}

}  // namespace
