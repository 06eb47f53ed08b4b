// The stage timeline's step: records at their frames, jumps, holds, the seeding point, the
// commands' effects and the fatal errors of bad timelines.
#include <gtest/gtest.h>

#include "core/Priorities.h"
#include "stage/background/CBgTask.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CEnemyBulletTask.h"
#include "stage/chars/CLaserTask.h"
#include "stage/chars/CPlayerBulletTask.h"
#include "tests/stage/TimelineWorld.h"

namespace {

using q7test::GameDataFailure;
using q7test::TimelineWorld;

// Step (from 0) at which a character of that id first appears; -1 within the steps given.
int StepOfSpawn(TimelineWorld& w, uint16_t charId, int steps) {
  // Each call counts from 0 again, so on a world that has already run the result is relative to
  // the steps taken before.
  return w.StepUntil(steps, [&] { return w.CountCharacters(charId) > 0; });
}

TEST(StageTimeline, ConstructionSeedsTheGenerator) {
  // Seeding and drawing first leaves the generator in another state, so the fixed 41 below shows a
  // reseed while the world is built.
  SeedRandom(1234);
  Random();
  TimelineWorld w("99999 Halt\n");
  EXPECT_EQ(Random(), 41);
  EXPECT_EQ(w.stage->params.frame, 0u);
  EXPECT_EQ(w.stage->params.nextCommand, 0u);
  EXPECT_EQ(w.stage->Background(), nullptr);
}

TEST(StageTimeline, RecordsOfOneFrameRunInFileOrderInOneStep) {
  TimelineWorld w(
      "3 SpawnCharacter 2 0 0 0 0 -1 0\n"
      "3 SpawnCharacter 1 0 0 0 0 0 0\n"  // same layer as the next one, by kind 0
      "3 SpawnCharacter 0 0 0 0 0 -1 0\n"
      "5 SpawnCharacter 4 0 0 0 0 -1 0\n"
      "99999 Halt\n");
  EXPECT_EQ(StepOfSpawn(w, 0, 10), 3);
  EXPECT_EQ(w.CountCharacters(2), 1u);
  EXPECT_EQ(w.CountCharacters(1), 1u);
  // nextCommand is the index of the first record not yet run: the three of frame 3 are done, the
  // one of frame 5 is next.
  EXPECT_EQ(w.stage->params.nextCommand, 3u);
  // Within the enemy layer, insertion order is file order.
  std::vector<uint16_t> enemies;
  for (CTaskControlBase* t : w.world.controller.tasks)
    if (t->priority == PRI_ENEMY) enemies.push_back(static_cast<CCharTask*>(t)->state.charId);
  // Character 1 is in this layer because its record's kind 0 overrides its own; character 0 has
  // kind -1 and keeps the enemy layer of its definition.
  EXPECT_EQ(enemies, (std::vector<uint16_t>{1, 0}));
  EXPECT_EQ(StepOfSpawn(w, 4, 10), 1);  // step 5 overall
}

TEST(StageTimeline, FrameJumpsAndMissedRecords) {
  // A record runs only when its exact frame comes, and a jump is followed by the step's usual
  // advance. SetFrame 10 in step 50 leaves 11 for step 51, so frame 60 comes in step 51 + 49 =
  // 100; AddFrame 5 gives 55, then 56, and frame 60 comes in step 55. A jump that lands on 60 or
  // beyond skips the record.
  struct Case {
    const char* jump;   // the record at frame 50
    int expectedStep;   // step of the record at frame 60, -1 never
    uint32_t frameAfterJumpStep;
  } cases[] = {
      {"50 SetFrame 100", -1, 101},
      {"50 SetFrame 10", 100, 11},
      {"50 SetFrame 60", -1, 61},  // the step's frame stays 50; by the next step 60 is past
      {"50 SetFrame 59", 51, 60},
      {"50 SetFrame 20000", -1, 18000},
      {"50 AddFrame 5", 55, 56},
      {"50 AddFrame -100", -1, 18000},  // below 0 wraps to a huge frame, kept at the limit
      {"50 AddFrame -40", 100, 11},
  };
  for (const Case& c : cases) {
    TimelineWorld w(std::string(c.jump) + "\n60 SpawnCharacter 0 0 0 0 0 -1 0\n99999 Halt\n");
    int step = -1;
    for (int i = 0; i < 300 && step < 0; ++i) {
      w.Step();
      if (i == 50) {
        EXPECT_EQ(w.stage->params.frame, c.frameAfterJumpStep) << c.jump;
      }
      if (w.CountCharacters(0) > 0) step = i;
    }
    EXPECT_EQ(step, c.expectedStep) << c.jump;
  }
}

TEST(StageTimeline, JumpKeepsTheRestOfTheStepsRecordsAndFrameKeepsCountingPastTheLimit) {
  // The step keeps the frame it began with, so the second record still runs after the jump. The
  // jump is cut to the limit and the step ends on 18000; five more steps give 18005, with the
  // record at 17999 already behind.
  TimelineWorld w(
      "0 SetFrame 20000\n"
      "0 SpawnCharacter 0 0 0 0 0 -1 0\n"
      "17999 SpawnCharacter 4 0 0 0 0 -1 0\n");
  w.Step();
  EXPECT_EQ(w.CountCharacters(0), 1u);
  EXPECT_EQ(w.stage->params.frame, 18000u);
  for (int i = 0; i < 5; ++i) w.Step();
  EXPECT_EQ(w.stage->params.frame, 18005u);
  EXPECT_EQ(w.CountCharacters(4), 0u);
}

TEST(StageTimeline, RecordAtTheLimitNeverRuns) {
  // The first step ends on 17999, so the second begins on the record's own frame and still does
  // not run it. The count goes on regardless: 17998 + 4 = 18002.
  TimelineWorld w("0 SetFrame 17998\n17999 SpawnCharacter 0 0 0 0 0 -1 0\n");
  for (int i = 0; i < 4; ++i) w.Step();
  EXPECT_EQ(w.CountCharacters(0), 0u);
  EXPECT_EQ(w.stage->params.frame, 18002u);
}

TEST(StageTimeline, HoldStopsTheFrameButNotTheRestOfItsStep) {
  TimelineWorld w(
      "10 HoldTimeline\n"
      "10 SpawnCharacter 4 0 0 0 0 -1 0\n"
      "300 SpawnCharacter 0 0 0 0 0 -1 0\n"
      "99999 Halt\n");
  int counted = 0;
  for (int i = 0; counted < 1000 && w.CountCharacters(0) == 0; ++i) {
    const uint32_t before = w.stage->params.frame;
    w.Step();
    // Counts just the steps that moved the frame: 11 up to the hold's own step (frames 0 to 10),
    // then 290 after its release (frames 11 to 300), 301 in all.
    if (w.stage->params.frame != before) ++counted;
    if (i == 10) {
      EXPECT_EQ(w.CountCharacters(4), 1u);  // same step as the hold
      EXPECT_EQ(w.world.status.timelineHold, 1);
    }
    if (i == 500) w.world.status.timelineHold = 0;  // what the holder does when it ends
    if (i > 10 && i < 500) {
      ASSERT_EQ(w.stage->params.frame, 11u);
    }
  }
  EXPECT_EQ(counted, 301);  // the record at 300 ran in the 301st counted step
}

TEST(StageTimeline, StatusAndGraphicsCommands) {
  TimelineWorld w(
      "0 HoldRevival\n0 HoldRevival\n0 ReleaseRevival\n"
      "0 DisableShots\n"
      "0 SetFogRange 0 10.5 20.25\n0 SetFogRange 1 30.0 40.0\n"
      "0 SetFogColor 0 0xFF102030\n0 SetFogColor 7 0x01020304\n"
      "0 SetMusicFadeStep -250\n"
      "1 EnableShots\n1 HoldTimeline\n1 ReleaseTimeline\n1 ReleaseTimeline\n"
      "2 GoToTitle\n"
      "99999 Halt\n");
  w.world.status.shotsDisabled = 0;
  w.Step();
  // Holds are counted, not flagged: two holds and one release leave 1.
  EXPECT_EQ(w.world.status.revivalHold, 1);
  EXPECT_EQ(w.world.status.shotsDisabled, 1);
  // The first argument chooses between the plain fog, 0, and the lit fog; for the colour, 7 also
  // reaches the lit one, so it need not be exactly 1.
  EXPECT_EQ(w.graphic.fogStart, 10.5f);
  EXPECT_EQ(w.graphic.fogEnd, 20.25f);
  EXPECT_EQ(w.graphic.litFogStart, 30.0f);
  EXPECT_EQ(w.graphic.litFogEnd, 40.0f);
  EXPECT_EQ(w.graphic.fogColor, 0xFF102030u);
  EXPECT_EQ(w.graphic.litFogColor, 0x01020304u);
  EXPECT_EQ(w.sound.musicFadeStep, -250);
  w.Step();
  EXPECT_EQ(w.world.status.shotsDisabled, 0);
  // One hold and two releases give 0 + 1 - 2 = -1; the counter is not kept at 0.
  EXPECT_EQ(w.world.status.timelineHold, -1);
  w.Step();  // a hold below 0 does not stop the timeline
  EXPECT_EQ(w.world.status.scene, static_cast<int16_t>(SceneId::Title));
  EXPECT_EQ(w.stage->params.nextCommand, 14u);
}

TEST(StageTimeline, MusicTracksMapToSoundArchiveEntries) {
  // Entry 30 is left out: tracks 0 to 5 map to track + 24 and tracks 6 to 11 to track + 25.
  const int32_t expected[] = {24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36};
  for (int32_t track = 0; track < 12; ++track) EXPECT_EQ(StageMusicEntry(track), expected[track]);
  for (int32_t track : {-1, 12, 30, INT32_MIN}) EXPECT_EQ(StageMusicEntry(track), -1);
  // Without sound every music command still moves on.
  TimelineWorld w("0 OpenMusic 6\n0 OpenMusic -1\n0 PlayMusic\n0 StopMusic\n99999 Halt\n");
  w.Step();
  EXPECT_EQ(w.stage->params.nextCommand, 4u);
}

TEST(StageTimeline, SpawnLayerAndClassComeFromKindAndDefinition) {
  enum class Class { Plain, EnemyBullet, PlayerBullet, Laser };
  // Kind -1 takes the layer from the character's definition, the other kinds here set it
  // themselves; the class follows the definition either way. Character 1 with kind 0 is thus still
  // an EnemyBullet though it sits in the enemy layer.
  struct Case {
    uint16_t charId;
    int32_t kind;
    int32_t priority;
    Class cls;
  } cases[] = {
      {0, -1, PRI_ENEMY, Class::Plain},         {1, -1, PRI_ENEMY_SHOT, Class::EnemyBullet},
      {2, -1, PRI_PLAYER_SHOT, Class::PlayerBullet}, {3, -1, PRI_PLAYER_SHOT, Class::Laser},
      {4, -1, PRI_ITEM, Class::Plain},          {5, -1, PRI_SCREEN, Class::Plain},
      {6, -1, PRI_PLAYER, Class::Plain},        {0, 4, PRI_SCREEN, Class::Plain},
      {0, 6, PRI_CANCELLER, Class::Plain},      {0, 8, PRI_SCREEN, Class::Plain},
      {0, 11, PRI_SCREEN, Class::Plain},        {1, 0, PRI_ENEMY, Class::EnemyBullet},
      {0, 5, PRI_PLAYER_SHOT, Class::Plain},    {0, 7, PRI_ITEM, Class::Plain},
  };
  for (const Case& c : cases) {
    TimelineWorld w("0 SpawnCharacter " + std::to_string(c.charId) + " 10.5 -20.0 5000 3.0 " +
                    std::to_string(c.kind) + " -1.0\n99999 Halt\n");
    w.Step();
    CCharTask* t = nullptr;
    for (CTaskControlBase* task : w.world.controller.tasks)
      if (auto* ch = dynamic_cast<CCharTask*>(task)) t = ch;
    ASSERT_NE(t, nullptr);
    Class cls = Class::Plain;
    if (dynamic_cast<CLaserTask*>(t)) cls = Class::Laser;
    else if (dynamic_cast<CEnemyBulletTask*>(t)) cls = Class::EnemyBullet;
    else if (dynamic_cast<CPlayerBulletTask*>(t)) cls = Class::PlayerBullet;
    EXPECT_EQ(t->priority, c.priority) << c.charId << "/" << c.kind;
    EXPECT_EQ(cls, c.cls) << c.charId << "/" << c.kind;
    EXPECT_FALSE(t->parent.IsSet());
    EXPECT_EQ(t->state.sprite.x, 10.5f);
    EXPECT_EQ(t->state.sprite.y, -20.0f);
    EXPECT_EQ(t->state.sprite.z, 0.0f);
    EXPECT_EQ(t->state.sprite.rotZ, 3.0f);
    EXPECT_EQ(t->state.sprite.offsetX, 0.0f);  // the type's draw offsets are not applied
    // Directions wrap at 4096, so 5000 is stored as 904.
    EXPECT_EQ(t->state.direction, 5000 - 4096);
  }
}

TEST(StageTimeline, SpawnOnceLooksForTheIdAmongAllCharacters) {
  // The last operand is the id searched for, apart from the id to spawn. It is compared whole:
  // 65536 and -65536 have low 16 bits of 0, yet do not match the listed character 0, so a second
  // one is made.
  struct Case {
    const char* op7;
    bool present;  // a dead enemy of id 0 is listed
    size_t expected;
  } cases[] = {
      {"0", true, 1}, {"0", false, 1}, {"4", true, 2}, {"65536", true, 2}, {"-65536", true, 2},
  };
  for (const Case& c : cases) {
    TimelineWorld w(std::string("0 SpawnCharacterOnce 0 0 0 0 0 -1 0 ") + c.op7 + "\n99999 Halt\n");
    if (c.present) w.world.Spawn(0)->dead = 1;
    w.Step();
    // The first two cases reach 1 in opposite ways: the dead character blocks the spawn, or
    // nothing is listed and one is made.
    EXPECT_EQ(w.CountCharacters(0), c.expected) << c.op7 << c.present;
    EXPECT_EQ(w.stage->params.nextCommand, 1u);
  }
}

TEST(StageTimeline, SignalCharactersSetsTheTypeOfEveryMatchingCharacter) {
  TimelineWorld w("0 SignalCharacters 0 0x10005\n99999 Halt\n");  // label: low 16 bits
  CCharTask* a = w.world.Spawn(0);
  CCharTask* b = w.world.Spawn(0, 0, 0, 0, 4);  // PRI_SCREEN
  CCharTask* other = w.world.Spawn(4);
  w.Step();
  EXPECT_EQ(a->state.typeIndex, 1);
  EXPECT_EQ(b->state.typeIndex, 1);
  EXPECT_EQ(other->state.typeIndex, 0);
}

TEST(StageTimeline, BackgroundCommands) {
  TimelineWorld w(
      "0 MoveCamera 0 1.0 2.0 0.0 1\n"  // no background yet: nothing, record untouched
      "1 CreateBackground\n"
      "1 MoveCamera 0 1.0 2.0 0.0 1\n"
      "1 MoveCamera 1 4.0 5.0 6.0 1\n"
      "1 MoveCamera 2 7.0 8.0 9.0 10\n"
      "1 MoveCamera 3 7.0 8.0 9.0 1\n"
      "2 FlushCamera\n"
      "3 CreateBackground\n"
      "3 EndBackground\n"
      "3 MoveCamera 0 9.0 9.0 9.0 1\n"
      "99999 Halt\n");
  w.Step();
  // F(3) is the z of the move. It is patched from 0 to 0.000001 when a background takes the move,
  // as the next step shows.
  EXPECT_EQ(w.stageData.commands[0].F(3), 0.0f);
  w.Step();
  CBgTask* bg = w.stage->Background();
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->priority, PRI_BACKGROUND);
  EXPECT_EQ(bg->parent.Get(), w.stage);
  EXPECT_EQ(bg->eye.z, 0.000001f);
  EXPECT_EQ(w.stageData.commands[2].F(3), 0.000001f);  // the stored record keeps the patch
  EXPECT_EQ(bg->lookAt.x, 4.0f);
  EXPECT_EQ(bg->upQueue.size(), 1u);
  w.Step();
  EXPECT_TRUE(bg->upQueue.empty());
  // This step makes a second background, which becomes the stage's current one, and ends it. The
  // move that follows finds none, so the first keeps eye.x at 1; both tasks are still listed.
  w.Step();
  CBgTask* second = w.stage->Background();
  EXPECT_EQ(second, nullptr);  // made, then ended in the same step
  EXPECT_EQ(bg->dead, 0);      // the first one is left alone
  EXPECT_EQ(bg->eye.x, 1.0f);
  EXPECT_EQ(w.world.CountAt(PRI_BACKGROUND), 2u);
  EXPECT_EQ(w.stage->params.nextCommand, 10u);
}

TEST(StageTimeline, BackgroundFollowsTheStageTask) {
  TimelineWorld w("0 CreateBackground\n99999 Halt\n");
  // The passes are run one by one so the stage can die between them; the background notices in the
  // second pass.
  w.world.MovePass();
  CBgTask* bg = w.stage->Background();
  ASSERT_NE(bg, nullptr);
  w.stage->dead = 1;
  w.world.SecondPass();
  EXPECT_EQ(bg->dead, 1);
}

TEST(StageTimeline, HaltEndsTheTimelineWithoutAdvancing) {
  TimelineWorld w("0 Halt\n0 SpawnCharacter 0 0 0 0 0 -1 0\n");
  for (int i = 0; i < 3; ++i) w.Step();
  // Halt is not consumed, so it stays the next record and blocks the spawn behind it, while the
  // frame still counts.
  EXPECT_EQ(w.stage->params.nextCommand, 0u);
  EXPECT_EQ(w.CountCharacters(0), 0u);
  EXPECT_EQ(w.stage->params.frame, 3u);
}

TEST(StageTimeline, BadTimelinesAreGameDataErrors) {
  struct Case {
    const char* text;
    int failingStep;
  } cases[] = {
      {"2 Cmd32\n", 2},                              // no such command
      {"0 SpawnCharacter 7 0 0 0 0 -1 0\n", 0},      // no such character
      {"0 SpawnCharacterOnce 9 0 0 0 0 -1 0 9\n", 0},
  };
  for (const Case& c : cases) {
    TimelineWorld w(c.text);
    int failed = -1;
    // A bad record fails only when its frame comes: Cmd32 at frame 2 lets steps 0 and 1 pass. The
    // first throw ends the loop, and failed keeps its step.
    for (int i = 0; i < 4 && failed < 0; ++i) {
      try {
        w.Step();
      } catch (const GameDataFailure&) {
        failed = i;
      }
    }
    EXPECT_EQ(failed, c.failingStep) << c.text;
  }
}

TEST(StageTimeline, PastItsLastRecordATimelineOnlyCountsFrames) {
  for (const char* text : {"", "0 DisableShots\n", "0 GoToTitle\n"}) {
    SCOPED_TRACE(text);
    TimelineWorld w(text);
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(w.Step());
    EXPECT_EQ(w.stage->params.frame, 3u);
    EXPECT_EQ(w.stage->params.nextCommand, std::string(text).empty() ? 0u : 1u);
  }
}

}  // namespace
