// The stage-clear tally: banner flips, bonuses and their texts, its random draws, and the way on
// by play mode, with real score files.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <map>
#include <string>
#include <vector>

#include "core/CKeyReadTask.h"
#include "graphics/CTextureBase.h"
#include "hud/CExtendTask.h"
#include "screens/CNameEntryTask.h"
#include "screens/CStageClearTask.h"
#include "stage/chars/Angles.h"
#include "tests/screens/OverlayWorld.h"
#include "tests/screens/ending_music.h"

namespace {

using overlaytest::OverlayWorld;

constexpr uint16_t SECOND_BANNER_SLOT = 26;

// Puts a tally into a world with a known score, lives and bombs, and beside it plain tasks at the
// priorities whose fate at the start is tested. No frame has run when a test begins, so the frame
// numbers in the tests can be compared directly with tally->frames.
class StageClear : public ::testing::Test {
 protected:
  StageClear() {
    // The second banner picture: five rectangles, as "s_clear1.rct" holds.
    auto* texture = new CTexture(&world.graphic);
    // Rectangle i starts at x = i, so the left edge of a drawn sprite tells which rectangle was
    // chosen: left 3 means index 3.
    for (int32_t i = 0; i < 5; ++i) texture->rects.push_back(plat::RECT{i, 0, i + 100, 10});
    world.graphic.textureSlots[SECOND_BANNER_SLOT] = boost::shared_ptr<CTextureBase>(texture);
    // Held through TaskRef and not as raw pointers, because the test asks about these tasks after
    // the tally has had some of them deleted.
    for (int32_t layer : {PRI_STAGE, PRI_HUD, PRI_EXTEND}) hud[layer] = TaskRef(world.Add(new CTaskControlBase, layer));
    world.status.playbgm = 1;
    world.status.score = 1000;
    world.status.lives = 3;
    world.status.bombs = 2;
    tally = world.Add(new CStageClearTask(StageClearParams{}), PRI_STAGECLEAR);
  }

  // Frames up to and including frame f of the tally.
  void RunTo(int32_t f) {
    while (tally->frames < f) world.Frame();
  }

  const WordLine* TextNamed(const std::string& text) const {
    for (const WordLine* line : world.Texts())
      if (text == line->text) return line;
    return nullptr;
  }

  // The sprites of the two banner slots drawn this frame.
  std::vector<DrawCommand> Banners() const {
    std::vector<DrawCommand> banners;
    for (const DrawCommand& c : world.cache.layers[7])
      if (c.kind == DRAW_SPRITE && (c.sprite.textureSlot == 25 || c.sprite.textureSlot == SECOND_BANNER_SLOT))
        banners.push_back(c);
    return banners;
  }

  OverlayWorld world;
  std::map<int32_t, TaskRef> hud;  // stand-ins for the timeline, the HUD and the extra lives
  CStageClearTask* tally = nullptr;
};

// Each picture starts at 1.75 and shrinks by 0.05 a frame. Slot 25 is down to 1.75 - 8 x 0.05 =
// 1.35 at frame 10, and frame 11 starts slot 26 at 1.75 again. The first four pictures last nine
// frames and the next two eight; the seventh, from frame 54, reaches 1.25 after ten steps and
// stays there.
TEST_F(StageClear, BannerFlipsSixTimesThenSettles) {
  struct Step {
    int32_t frame;
    int32_t slot;
    float scale;
  } steps[] = {
      {2, 25, 1.75f},  {10, 25, 1.35f}, {11, 26, 1.75f}, {19, 26, 1.35f}, {20, 25, 1.75f},
      {29, 26, 1.75f}, {38, 25, 1.75f}, {45, 25, 1.40f}, {46, 26, 1.75f}, {53, 26, 1.40f},
      {54, 25, 1.75f}, {64, 25, 1.25f}, {65, 25, 1.25f}, {80, 25, 1.25f}, {250, 25, 1.25f},
  };
  for (const Step& s : steps) {
    RunTo(s.frame);
    EXPECT_EQ(tally->bannerSlot, s.slot) << s.frame;
    EXPECT_NEAR(tally->bannerScale, s.scale, 1e-5f) << s.frame;
    const std::vector<DrawCommand> banners = Banners();
    ASSERT_EQ(banners.size(), 1u) << s.frame;
    const SpritePayload& b = banners[0].sprite;
    EXPECT_EQ(b.textureSlot, s.slot);
    EXPECT_EQ(b.rect.left, tally->bannerRect);
    // The index comes from Random() % 4 + 1, which leaves out rectangle 0.
    EXPECT_GE(tally->bannerRect, 1);
    EXPECT_LE(tally->bannerRect, 4);
    EXPECT_EQ(b.x, 320.0f);
    EXPECT_EQ(b.y, 240.0f);
    EXPECT_EQ(b.blendMode, 6);
    EXPECT_EQ(b.scaleX, tally->bannerScale);
    EXPECT_EQ(b.scaleY, tally->bannerScale);
    EXPECT_EQ(b.scaleZ, 1.0f);
  }
  // Exact, while the moving values are compared to within 1e-5: the resting scale must be 1.25
  // itself, free of the rounding of the steps.
  EXPECT_EQ(tally->bannerScale, 1.25f) << "at rest";
}

TEST(StageClearMusic, TheTallyMusicPlaysOnlyWithBackgroundMusicOn) {
  for (int32_t playbgm : {1, 0}) {
    endingtest::MusicArchive music;
    OverlayWorld w;
    endingtest::MusicArchive::Write(30);
    w.status.playbgm = playbgm;
    auto* t = w.Add(new CStageClearTask(StageClearParams{}), PRI_STAGECLEAR);
    // The first frame must leave the stream silent even with music on; the second starts it.
    // soundReady is checked too, so that silence with playbgm 0 cannot be put down to a sound
    // manager that is not ready.
    w.Frame();
    EXPECT_TRUE(w.sound.soundReady);
    EXPECT_FALSE(w.sound.musicStream.IsPlaying());
    w.Frame();
    EXPECT_EQ(t->frames, 2);
    EXPECT_EQ(w.sound.musicStream.IsPlaying(), playbgm != 0) << playbgm;
  }
}

TEST(StageClearRandom, DrawsEightTimesInAll) {
  OverlayWorld world;
  SeedRandom(4711);
  std::vector<int> draws;
  // Nine values are recorded and the seed is set again, so the tally draws from the same series:
  // one value in its constructor and seven in its frames. The ninth must then be the test's own
  // next draw, which fails if the tally draws too often or too seldom up to frame 300.
  for (int i = 0; i < 9; ++i) draws.push_back(Random());
  SeedRandom(4711);
  auto* tally = world.Add(new CStageClearTask(StageClearParams{}), PRI_STAGECLEAR);
  EXPECT_EQ(tally->bannerRect, draws[0] % 4 + 1);
  // The second frame and the six flips each take one more.
  const int32_t settings[] = {2, 11, 20, 29, 38, 46, 54};
  for (int k = 0; k < 7; ++k) {
    while (tally->frames < settings[k]) world.Frame();
    // k = 0 is frame 2 with draws[1], and k = 6 is frame 54 with draws[7].
    EXPECT_EQ(tally->bannerRect, draws[static_cast<size_t>(k) + 1] % 4 + 1) << settings[k];
  }
  world.Frames(300 - tally->frames);
  EXPECT_EQ(Random(), draws[8]);
}

TEST_F(StageClear, StartEndsTheTimelineAndTheHud) {
  world.Frame();
  EXPECT_TRUE(hud[PRI_STAGE].IsDeleted());
  EXPECT_TRUE(hud[PRI_HUD].IsDeleted());
  // The extend task must survive the start, because the bonuses still to come can earn a life.
  EXPECT_EQ(hud[PRI_EXTEND].Dead(), 0);
}

TEST_F(StageClear, BonusesAreAddedOneAfterTheOtherWithTheirTexts) {
  // The bonuses follow (stage + 1) x 100000, (lives + 1) x 50000 and (bombs + 1) x 30000. The
  // first case adds 100000 + 200000 + 90000, which takes the score from 1000 to 391000. With no
  // lives or bombs left the last two still give 50000 and 30000.
  struct Case {
    int32_t stage, lives, bombs;
    int64_t stageBonus, leftBonus, bombBonus;
  } cases[] = {
      {0, 3, 2, 100000, 200000, 90000},
      {0, 0, 0, 100000, 50000, 30000},
      {5, 9, 4, 600000, 500000, 150000},
  };
  for (const Case& c : cases) {
    OverlayWorld w;
    w.status.stageIndex = c.stage;
    w.status.lives = c.lives;
    w.status.bombs = c.bombs;
    w.status.score = 1000;
    auto* t = w.Add(new CStageClearTask(StageClearParams{}), PRI_STAGECLEAR);
    auto run = [&](int32_t f) {
      while (t->frames < f) w.Frame();
    };
    // The rows come 30 frames apart, at 81, 111, 141, 171 and 201. Checking the frame before a row
    // as well pins down the exact frame in which it appears.
    run(80);
    EXPECT_TRUE(w.Texts().empty());
    run(81);
    ASSERT_EQ(w.Texts().size(), 1u);
    const WordLine& title = *w.Texts()[0];
    EXPECT_STREQ(title.text, "STAGE CLEAR");
    EXPECT_EQ(title.x, 160.0f);
    EXPECT_EQ(title.y, 106.0f);
    EXPECT_EQ(title.pitch, 32);
    EXPECT_EQ(title.scaleX, 1.2f);
    EXPECT_EQ(title.color, 0xFF0000u);
    EXPECT_EQ(w.TextAt(106.0f), "STAGECLEAR");  // blanks keep their place, drawn as nothing

    run(110);
    EXPECT_EQ(w.status.score, 1000);
    run(111);
    EXPECT_EQ(w.status.score, 1000 + c.stageBonus) << c.stage;
    EXPECT_EQ(w.TextAt(180.0f), "STAGEBONUS" + std::to_string(c.stageBonus));
    run(140);
    EXPECT_EQ(w.status.score, 1000 + c.stageBonus);
    run(141);
    EXPECT_EQ(w.status.score, 1000 + c.stageBonus + c.leftBonus) << c.lives;
    EXPECT_EQ(w.TextAt(220.0f), "LEFTBONUS" + std::to_string(c.leftBonus));
    run(171);
    const int64_t total = 1000 + c.stageBonus + c.leftBonus + c.bombBonus;
    EXPECT_EQ(w.status.score, total) << c.bombs;
    EXPECT_EQ(w.TextAt(260.0f), "BOMBBONUS" + std::to_string(c.bombBonus));
    run(200);
    EXPECT_EQ(w.TextAt(310.0f), "");
    run(201);
    EXPECT_EQ(w.TextAt(310.0f), "TOTALSCORE" + std::to_string(total));
    EXPECT_EQ(w.status.score, total);

    // Labels at x 112 in light blue, values at x 392 in white; all at 0.8 with pitch 22.
    ASSERT_EQ(w.Texts().size(), 9u);
    for (const WordLine* line : w.Texts()) {
      if (line->y == 106.0f) continue;
      // Digits come before 'A' in ASCII, so the first character tells a value from a label. The
      // title is passed over above, which leaves four labels and four values.
      const bool label = line->text[0] >= 'A';
      EXPECT_EQ(line->x, label ? 112.0f : 392.0f) << line->text;
      EXPECT_EQ(line->color, label ? 0xAAAAFFu : 0xFFFFFFu) << line->text;
      EXPECT_EQ(line->pitch, 22);
      EXPECT_EQ(line->scaleY, 0.8f);
      EXPECT_EQ(line->glyphBase, 50);
      EXPECT_EQ(line->textureSlot, 4);
      EXPECT_EQ(line->blendMode, 6);
    }
  }
}

TEST(StageClearExtend, BonusesCanGiveAnExtraLifeUntilTheTotal) {
  OverlayWorld w;
  // The start lies 50000 below the threshold, so the stage bonus of frame 111 crosses it and the
  // extend task raises lives from 2 to 3 before frame 141. The left bonus is then 4 x 50000 =
  // 200000; without the new life it would be 150000.
  w.status.score = FIRST_EXTEND - 50000;
  w.status.lives = 2;
  auto* extend = w.Add(new CExtendTask(&w.args), PRI_EXTEND);
  TaskRef extendRef(extend);
  auto* t = w.Add(new CStageClearTask(StageClearParams{}), PRI_STAGECLEAR);
  while (t->frames < 141) w.Frame();
  // The stage bonus passed the threshold: the life it gave counts in the left bonus.
  EXPECT_EQ(w.status.lives, 3);
  EXPECT_EQ(w.status.score, FIRST_EXTEND - 50000 + 100000 + 4 * 50000);
  while (t->frames < 201) w.Frame();
  // Still there in frame 201, when the total is shown, and gone in frame 202.
  EXPECT_EQ(extendRef.Dead(), 0);
  w.Frame();
  EXPECT_EQ(extendRef.Dead(), 1);
}

// Ten entries of the single-stage table of a stage above any tally.
void FillTable(CScoreData& scores, int32_t stage, int64_t score) {
  // Scores fall by one from entry to entry, down to score - 9, so the ten are distinct and go in
  // already in ranking order.
  for (int i = 0; i < 10; ++i) {
    ScoreEntry e{};
    e.score = score - i;
    e.stageIndex = static_cast<uint32_t>(stage);
    scores.ClearCurrentRecord();
    scores.SetCurrentRecord(e);
    scores.InsertCurrentRecord("TOP", static_cast<uint8_t>(PlayMode::SingleStage));
  }
  scores.ClearCurrentRecord();
}

size_t Count(const OverlayWorld& w, auto isKind) {
  size_t n = 0;
  // Tasks marked dead are left out even while they are still listed.
  for (CTaskControlBase* task : w.controller.tasks) n += isKind(task) && !task->dead;
  return n;
}

TEST(StageClearWayOn, NormalPlayLoadsTheNextStage) {
  for (int32_t stage : {0, 4}) {
    OverlayWorld w;
    w.status.stageIndex = stage;
    w.status.scene = static_cast<int16_t>(SceneId::Stage);
    w.status.playMode = static_cast<uint8_t>(PlayMode::Normal);
    auto* t = w.Add(new CStageClearTask(StageClearParams{}), PRI_STAGECLEAR);
    while (t->frames < 260) w.Frame();
    // The way on falls in frame 261, so frame 260 must still show the old stage. The scene value
    // is Stage before and after; only the index shows the change.
    EXPECT_EQ(w.status.stageIndex, stage);
    w.Frame();
    EXPECT_EQ(w.status.stageIndex, stage + 1);
    EXPECT_EQ(w.status.scene, static_cast<int16_t>(SceneId::Stage));
    w.Frames(20);
    EXPECT_EQ(w.status.stageIndex, stage + 1) << "once";
    EXPECT_EQ(w.status.systemHold, 0);
    EXPECT_EQ(w.CountAt(PRI_OVERLAY), 0u);
  }
}

TEST(StageClearWayOn, SingleStagePlayGoesToNameEntryOrTitle) {
  struct Case {
    int32_t stage;
    bool ranks;
  } cases[] = {{0, true}, {0, false}, {5, true}, {5, false}};
  for (const Case& c : cases) {
    OverlayWorld w;
    if (!c.ranks) FillTable(w.scoreData, c.stage, 100000000);
    FillTable(w.scoreData, c.stage == 0 ? 5 : 0, 100000000);  // another stage's table does not count
    w.status.stageIndex = c.stage;
    w.status.scene = static_cast<int16_t>(SceneId::Stage);
    w.status.playMode = static_cast<uint8_t>(PlayMode::SingleStage);
    w.status.character = 3;
    w.status.familiar = 1;
    w.status.difficulty = 2;
    w.status.fpsAverage = 59.0f;
    auto* t = w.Add(new CStageClearTask(StageClearParams{}), PRI_STAGECLEAR);
    while (t->frames < 260) w.Frame();
    EXPECT_EQ(w.CountAt(PRI_OVERLAY), 0u);
    // Taken after the last bonus and before the way on, to compare with the score in the record.
    const int64_t score = w.status.score;
    w.Frame();
    EXPECT_EQ(w.status.stageIndex, c.stage) << "the stage index stays";
    const auto isNameEntry = [](CTaskControlBase* task) { return dynamic_cast<CNameEntryTask*>(task) != nullptr; };
    const auto isKeyReader = [](CTaskControlBase* task) { return dynamic_cast<CKeyReadTask*>(task) != nullptr; };
    if (c.ranks) {
      EXPECT_EQ(w.status.scene, static_cast<int16_t>(SceneId::Stage)) << c.stage;
      EXPECT_EQ(w.status.systemHold, 1);
      EXPECT_EQ(Count(w, isNameEntry), 1u);
      EXPECT_EQ(Count(w, isKeyReader), 1u);
      EXPECT_EQ(w.scoreData.GetRankPosition(w.status.playMode, c.stage), 0);
      // The named record goes to the stage's own table with the play's details.
      w.scoreData.InsertCurrentRecord("ME", w.status.playMode);
      // A stage's single-stage table has the number stage + 1: stage index 5 is read from table 6.
      const ScoreEntry& e = w.scoreData.GetEntry(c.stage + 1, 0);
      EXPECT_EQ(e.score, score);
      EXPECT_EQ(e.character, 3);
      EXPECT_EQ(e.familiar, 1);
      EXPECT_EQ(e.stageIndex, static_cast<uint32_t>(c.stage));
      EXPECT_EQ(e.difficulty, 2u);
      EXPECT_EQ(e.fpsAverage, 59.0f);
    } else {
      EXPECT_EQ(w.status.scene, static_cast<int16_t>(SceneId::Title)) << c.stage;
      EXPECT_EQ(w.status.systemHold, 0);
      EXPECT_EQ(Count(w, isNameEntry), 0u);
    }
    w.Frames(10);
    EXPECT_EQ(Count(w, isNameEntry), c.ranks ? 1u : 0u) << "made once";
  }
}

}  // namespace
