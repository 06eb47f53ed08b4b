// The title screen: options reread, menu, decisions, opening-movie visits and the attract demo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Priorities.h"
#include "graphics/CMovieTexture.h"
#include "hud/CFloatingWordTask.h"
#include "platform/audio/Audio.h"
#include "platform/msgbox/MessageBox.h"
#include "screens/COptionTask.h"
#include "screens/CRankingTask.h"
#include "screens/CTitleTask.h"
#include "sslib2/VorbisDecoder.h"
#include "stage/chars/CCharTask.h"
#include "tests/screens/title_world.h"
#include "tools/lib/WarWriter.h"

namespace {

using titletest::GameOptions;
using titletest::OptionsOf;
using titletest::SetOptions;
using titletest::TitleWorld;

constexpr KeyBits UP = KEY_UP;
constexpr KeyBits DOWN = KEY_DOWN;
constexpr KeyBits DECIDE = KEY_SHOT_FRONT;

// A title made as the sequencer makes it, run through Enter and BuildMenu: menu frame 0.
CTitleTask* OpenMenu(TitleWorld& world) {
  auto* title = world.Add(new CTitleTask(TitleParams{}, &world.args), PRI_HUD);
  world.Frames(2);
  EXPECT_EQ(title->state, &CTitleTask::RunMenu);
  return title;
}

// Runs until the menu runs (the movie, if any, loaded); false after ten frames.
bool RunUntilMenu(TitleWorld& world, CTitleTask* title) {
  // The state is tested before each frame, so a menu that already runs costs no frame; the return
  // below looks once more after the tenth.
  for (int frame = 0; frame < 10; ++frame) {
    if (title->state == &CTitleTask::RunMenu) return true;
    world.Frame();
  }
  return title->state == &CTitleTask::RunMenu;
}

// Taps each key: one frame held, one frame released.
void Tap(TitleWorld& world, const std::vector<KeyBits>& keys) {
  for (KeyBits key : keys) {
    // The released frame is needed because a held key moves the cursor only once: without it,
    // {DOWN, DOWN} would be one long press and one move.
    world.Frame(key);
    world.Frame(0);
  }
}

// The sequencer's scene change: every task goes, then the next title.
CTitleTask* NextVisit(TitleWorld& world) {
  // The entry count and the demo index live in world.status, which stays, so the next title
  // carries on from them. Pointers to the earlier title must not be used after this.
  world.controller.DeleteTaskRange(0, PRI_MAX);
  world.status.scene = static_cast<int16_t>(SceneId::Title);
  return world.Add(new CTitleTask(TitleParams{}, &world.args), PRI_HUD);
}

TEST(TitleMenu, FirstVisitShowsPicturesItemsAndTexts) {
  TitleWorld world;
  CTitleTask* title = OpenMenu(world);
  EXPECT_EQ(world.status.titleEntryCount, 3);
  EXPECT_EQ(title->params.idleLimit, 420);
  EXPECT_EQ(world.Ids(PRI_ENEMY_SHOT), (std::vector<int>{84, 0, 15}));
  // Stage select is locked: its row is missing; the description enters from the right.
  EXPECT_EQ(world.Ids(PRI_ENEMY), (std::vector<int>{2, 6, 7, 8, 16}));
  std::vector<std::pair<float, float>> places;
  for (CTaskControlBase* task : world.controller.tasks)
    if (auto* c = dynamic_cast<CCharTask*>(task); c && task->priority == PRI_ENEMY) {
      places.emplace_back(c->state.sprite.x, c->state.sprite.y);
      EXPECT_EQ(c->state.speed, c->state.charId == 16 ? 4.0f : 0.0f);
      EXPECT_EQ(c->state.direction, c->state.charId == 16 ? 2048 : 0);
    }
  EXPECT_EQ(places, (std::vector<std::pair<float, float>>{
                        {528.0f, 348.0f}, {528.0f, 388.0f}, {528.0f, 408.0f}, {528.0f, 428.0f}, {720.0f, 456.0f}}));

  std::vector<std::string> texts;
  for (CTaskControlBase* task : world.controller.tasks)
    if (auto* word = dynamic_cast<CFloatingWordTask*>(task)) {
      EXPECT_EQ(task->priority, PRI_TEXT);
      EXPECT_EQ(word->line.textureSlot, 29);
      EXPECT_EQ(word->line.glyphBase, 100);
      EXPECT_EQ(word->line.color, 0xAAAAFFu);
      texts.emplace_back(word->line.text);
    }
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "EXTEND  1ST:10000000PTS EVERY:60000000PTS");
  EXPECT_EQ(texts[2], "EXECVER:113");

  // Drawn: the version line's glyphs from the set at 100 ("E" is rect 121, "1" is 101).
  world.Frame();
  std::vector<int32_t> glyphs;
  // The height 20 picks out the version line. A glyph's rectangle is the base plus the character's
  // distance from '0': 'E' is 69 - 48 = 21, so 121, and ':' is 10, so 110.
  for (const overlaytest::Glyph& glyph : world.Glyphs(29))
    if (glyph.y == 20.0f) glyphs.push_back(glyph.rect);
  EXPECT_EQ(glyphs, (std::vector<int32_t>{121, 140, 121, 119, 138, 121, 134, 110, 101, 101, 103}));
}

// Cursor values are 0 for game start, 1 stage select, 4 ranking, 5 options and 6 exit. The lit row
// shows another id: game start turns from 1 to 2, while stage select, ranking and exit go up by 6
// (3 to 9, 6 to 12, 8 to 14). The description is 16 + cursor, so cursor 4 with stage select locked
// gives {1, 12, 7, 8, 20}.
struct CursorCase {
  bool unlocked;
  std::vector<KeyBits> taps;
  int32_t cursor;
  std::vector<int> items;  // the menu after the taps, description last
};

// Locked, the ring is 0, 4, 5, 6, so four taps either way come back to 0. Unlocked it is 0, 1, 4,
// 5, 6, and four taps up go 6, 5, 4, 1.
TEST(TitleMenu, CursorSkipsTheLockedStageSelectAndWraps) {
  const CursorCase cases[] = {
      {false, {UP}, 6, {1, 6, 7, 14, 22}},
      {false, {DOWN}, 4, {1, 12, 7, 8, 20}},
      {false, {DOWN, DOWN, DOWN}, 6, {1, 6, 7, 14, 22}},
      {false, {DOWN, DOWN, DOWN, DOWN}, 0, {2, 6, 7, 8, 16}},
      {false, {UP, UP, UP}, 4, {1, 12, 7, 8, 20}},
      {false, {UP, UP, UP, UP}, 0, {2, 6, 7, 8, 16}},
      {true, {}, 0, {2, 3, 6, 7, 8, 16}},
      {true, {DOWN}, 1, {1, 9, 6, 7, 8, 17}},
      {true, {DOWN, DOWN}, 4, {1, 3, 12, 7, 8, 20}},
      {true, {DOWN, DOWN, UP}, 1, {1, 9, 6, 7, 8, 17}},
      {true, {UP, UP, UP, UP}, 1, {1, 9, 6, 7, 8, 17}},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "unlocked " << c.unlocked << ", " << c.taps.size() << " taps, cursor "
                                      << c.cursor);
    TitleWorld world;
    if (c.unlocked) world.Unlock();
    CTitleTask* title = OpenMenu(world);
    Tap(world, c.taps);
    EXPECT_EQ(title->params.cursor, c.cursor);
    EXPECT_EQ(world.Ids(PRI_ENEMY), c.items);
  }
}

TEST(TitleMenu, AHeldKeyMovesOnceWithTheCursorSound) {
  TitleWorld world;
  CTitleTask* title = OpenMenu(world);
  world.Frame(DOWN);
  EXPECT_TRUE(world.Effect(11));
  // Thirty more held frames must neither move the cursor on from 4 nor ask for the sound again.
  // The one move goes straight from 0 to 4 because stage select is locked.
  world.Frames(30, DOWN);
  EXPECT_EQ(title->params.cursor, 4);
  EXPECT_FALSE(world.Effect(11));
}

struct DecideCase {
  const char* name;
  int heldFrom;   // first menu frame with decide held (0: held since before the menu)
  int heldUntil;  // last menu frame with decide held
  int decidedAt;  // menu frame of the decision; 0 for none within 40 frames
};

// Decide is read as a held key, not as a new press: a key that went down in frame 1, or before the
// menu, decides as soon as frame 21 comes. A tap that ends in frame 20 is lost, not remembered.
TEST(TitleMenu, DecideCountsFromTheTwentyFirstMenuFrame) {
  const DecideCase cases[] = {
      {"a tap in frame 20", 20, 20, 0},
      {"a tap in frame 21", 21, 21, 21},
      {"held from frame 1", 1, 40, 21},
      {"held since before the menu", 0, 40, 21},
  };
  for (const DecideCase& c : cases) {
    SCOPED_TRACE(c.name);
    TitleWorld world;
    auto* title = world.Add(new CTitleTask(TitleParams{}, &world.args), PRI_HUD);
    const KeyBits before = c.heldFrom == 0 ? DECIDE : 0;
    world.Frames(2, before);
    int decidedAt = 0;
    // Ends at the first decision, so decidedAt is the earliest frame; it stays 0 if forty frames
    // bring none.
    for (int frame = 1; frame <= 40 && decidedAt == 0; ++frame) {
      const bool held = frame >= c.heldFrom && frame <= c.heldUntil;
      world.Frame(held ? DECIDE : 0);
      if (world.status.scene == static_cast<int16_t>(SceneId::CharacterSelect)) decidedAt = frame;
    }
    EXPECT_EQ(decidedAt, c.decidedAt);
    if (decidedAt == 0) {
      EXPECT_EQ(world.Find<CTitleTask>(), title);
    }
  }
  // The second tap counts.
  TitleWorld world;
  OpenMenu(world);
  // Frame 20 is ignored and frame 25 decides, so an early tap does not block a later one.
  for (int frame = 1; frame <= 25; ++frame) world.Frame(frame == 20 || frame == 25 ? DECIDE : 0);
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::CharacterSelect));
}

struct ChoiceCase {
  const char* name;
  std::vector<KeyBits> taps;
  int16_t scene;           // the scene asked for; 0 for none
  bool ranking;            // a ranking screen at PRI_SCREEN
  bool options;            // an options screen at PRI_SCREEN
  bool quits;
  // After the decision: 3 on the first visit, taken modulo 3 by a cursor move, one less for the
  // screens that come back.
  int32_t titleEntryCount;
};

// The entry count is 3 when the menu opens. Game start needs no tap, so 3 stays. The other items
// are reached by a cursor move, which makes it 3 % 3 = 0; ranking and options then take one off
// and end at -1.
TEST(TitleMenu, EachItemLeadsToItsScreen) {
  const ChoiceCase cases[] = {
      {"game start", {}, static_cast<int16_t>(SceneId::CharacterSelect), false, false, false, 3},
      {"stage select", {DOWN}, static_cast<int16_t>(SceneId::StageSelect), false, false, false, 0},
      {"ranking", {DOWN, DOWN}, 0, true, false, false, -1},
      {"options", {UP, UP}, 0, false, true, false, -1},
      {"exit", {UP}, 0, false, false, true, 0},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TitleWorld world;
    world.Unlock();
    // Starting from 0 shows whether an item asked for a scene at all: ranking, options and exit
    // must leave the 0 in place.
    world.status.scene = 0;
    CTitleTask* title = OpenMenu(world);
    Tap(world, c.taps);
    world.Frames(20);  // past frame 20 of the menu
    world.Frame(DECIDE);
    EXPECT_TRUE(world.Effect(10));
    EXPECT_EQ(world.status.scene, c.scene);
    EXPECT_EQ(world.Find<CRankingTask>() != nullptr, c.ranking);
    EXPECT_EQ(world.Find<COptionTask>() != nullptr, c.options);
    for (CTaskControlBase* screen : {static_cast<CTaskControlBase*>(world.Find<CRankingTask>()),
                                     static_cast<CTaskControlBase*>(world.Find<COptionTask>())})
      EXPECT_TRUE(screen == nullptr || screen->priority == PRI_SCREEN);
    EXPECT_EQ(world.app.quitRequested, c.quits ? 1 : 0);
    EXPECT_EQ(world.status.titleEntryCount, c.titleEntryCount);
    // The pictures go with the decision; the title goes unless the program ends.
    EXPECT_TRUE(world.Ids(PRI_ENEMY_SHOT).empty());
    EXPECT_EQ(world.Find<CTitleTask>() == title, c.quits);
  }
}

TEST(TitleOptions, EnterRereadsAllButBglightCutAtTheTop) {
  TitleWorld world(
      "[env]\r\ndifficulty=5\r\nbglight=3\r\nplaybgm=3\r\nplayse=0\r\ndrawhalf=1\r\neffectcut=7\r\n"
      "autoslowmove=-4\r\n");
  world.status.bglight = 1;
  world.Add(new CTitleTask(TitleParams{}, &world.args), PRI_HUD);
  world.Frame();
  // The file's difficulty 5 is cut to 2, and playbgm 3 and effectcut 7 to 1, but autoslowmove -4
  // passes, as nothing is cut at the bottom. bglight keeps the 1 set above although the file says
  // 3.
  EXPECT_EQ(OptionsOf(world.status), (GameOptions{2, 1, 1, 0, 1, 1, -4}));

  // Without a file: the defaults, replacing the demo's difficulty.
  TitleWorld bare;
  // playbgm, playse and autoslowmove start at 0 here, so the 1s expected below can only come from
  // the defaults.
  SetOptions(bare.status, {2, 0, 0, 0, 0, 0, 0});
  bare.Add(new CTitleTask(TitleParams{}, &bare.args), PRI_HUD);
  bare.Frame();
  EXPECT_EQ(OptionsOf(bare.status), (GameOptions{0, 0, 1, 1, 0, 0, 1}));
}

TEST(TitleDemo, TheFirstVisitStartsTheDemoAfter420IdleFrames) {
  TitleWorld world;
  world.status.scene = static_cast<int16_t>(SceneId::Title);
  OpenMenu(world);
  world.Frames(420);
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Title));
  world.Frame();
  EXPECT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Demo));
  EXPECT_EQ(world.status.difficulty, 2);
  EXPECT_EQ(world.status.demoIndex, 1);

  // A cursor move starts the wait again.
  TitleWorld moved;
  moved.status.scene = static_cast<int16_t>(SceneId::Title);
  OpenMenu(moved);
  moved.Frames(400);
  moved.Frame(DOWN);
  // The frame of the move is the first of the new wait: 1 + 419 = 420 frames are not enough, and
  // the next one starts the demo.
  moved.Frames(419);
  EXPECT_EQ(moved.status.scene, static_cast<int16_t>(SceneId::Title));
  moved.Frame();
  EXPECT_EQ(moved.status.scene, static_cast<int16_t>(SceneId::Demo));
}

TEST(TitleDemo, VisitsPlayTheMovieEveryThirdTimeAndTheDemosRotate) {
  TitleWorld world("[env]\r\nmtexunuse=1\r\n");
  CMovieTexture* movie = world.InstallMovie();
  struct Row {
    int stage, character, familiar;
  };
  const Row demos[] = {{0, 0, 0}, {1, 2, 2}, {2, 0, 2}, {0, 0, 0}, {1, 2, 2}, {2, 0, 2}};
  const bool movieVisits[] = {false, true, false, false, true, false};
  for (int visit = 0; visit < 6; ++visit) {
    SCOPED_TRACE(visit);
    // Cleared for each visit, so that WaitMovie has to wait for this visit's load and does not
    // find the flag left by an earlier one.
    movie->loaded = 0;
    CTitleTask* title = NextVisit(world);
    world.Frame();
    if (movieVisits[visit]) {
      // The starter opens the movie; the menu comes once it is loaded.
      EXPECT_EQ(title->params.idleLimit, 5320);
      world.Frame();
      EXPECT_EQ(world.Ids(PRI_SCREEN), (std::vector<int>{85}));
      EXPECT_EQ(title->state, &CTitleTask::WaitMovie);
      world.Frames(2);
      EXPECT_EQ(movie->path, "mov\\op.mpg");
      EXPECT_EQ(title->state, &CTitleTask::RunMenu);
    } else {
      EXPECT_EQ(title->params.idleLimit, 420);
      world.Frame();
      EXPECT_EQ(title->state, &CTitleTask::RunMenu);
    }
    // The demo starts one frame after the limit: 421 frames for a limit of 420, and 5321 for 5320.
    world.Frames(title->params.idleLimit + 1);
    ASSERT_EQ(world.status.scene, static_cast<int16_t>(SceneId::Demo));
    EXPECT_EQ(world.status.difficulty, 2);
    EXPECT_EQ(world.status.stageIndex, demos[visit].stage);
    EXPECT_EQ(world.status.character, demos[visit].character);
    EXPECT_EQ(world.status.familiar, demos[visit].familiar);
    // When a demo starts, the index already names the one after it; after the third visit it is (2
    // + 1) % 3 = 0, and the row begins again.
    EXPECT_EQ(world.status.demoIndex, (visit + 1) % 3);
  }
}

TEST(TitleDemo, OnTheMovieVisitAKeyPutsTheDemoOffByThreeSeconds) {
  TitleWorld world("[env]\r\nmtexunuse=1\r\n");
  world.InstallMovie();
  world.status.titleEntryCount = 0;
  CTitleTask* title = NextVisit(world);
  ASSERT_TRUE(RunUntilMenu(world, title));
  world.Frames(100);
  world.Frame(DOWN);
  // On a movie visit the key takes 180 off the idle count instead of setting it back: 100 frames
  // and the frame of the key make 101, so the count is -79. The three seconds are 180 frames at 60
  // a second.
  EXPECT_EQ(title->params.idleFrames, 101 - 180);
}

TEST(TitleDemo, OptionsAndBackPlaysTheMovieAgainOnlyOnAMovieVisit) {
  for (const bool movieVisit : {true, false}) {
    SCOPED_TRACE(movieVisit);
    TitleWorld world("[env]\r\nmtexunuse=1\r\n");
    world.InstallMovie();
    // An entry count of 0 makes a movie visit, 2 an ordinary one. Going to the options takes one
    // off the count, which undoes the visit's own step, so the title that comes back after a movie
    // visit plays the movie once more.
    world.status.titleEntryCount = movieVisit ? 0 : 2;
    ASSERT_TRUE(RunUntilMenu(world, NextVisit(world)));
    Tap(world, {UP, UP});
    world.Frames(20);
    world.Frame(DECIDE);
    ASSERT_NE(world.Find<COptionTask>(), nullptr);
    // Leave the options through the exit row.
    world.Frames(2);
    world.Frame(UP);
    world.Frames(25);
    world.Frame(DECIDE);
    CTitleTask* back = world.Find<CTitleTask>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->priority, PRI_SCREEN);
    EXPECT_EQ(world.Find<COptionTask>(), nullptr);
    world.Frames(2);
    EXPECT_EQ(back->params.idleLimit, movieVisit ? 5320 : 420);
    // The title itself is at PRI_SCREEN too, but Ids does not list it, so an empty list means that
    // no movie starter was made.
    EXPECT_EQ(world.Ids(PRI_SCREEN), movieVisit ? std::vector<int>{85} : std::vector<int>{});
  }
}

// Music from the previous scene stops on entering the title and the options, but only while
// the music is switched on.
TEST(TitleMusic, TheTitleAndTheOptionsStopTheMusicWhenItIsOn) {
  constexpr uint32_t RATE = 22050;
  plat::SetHeadlessAudio(RATE);
  ASSERT_EQ(LoadVorbisDecoder(Q7_BINARY_DIR "/qzvorbis.dll"), 0);
  for (const bool options : {false, true})
    for (const int32_t playbgm : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << (options ? "options" : "title") << ", playbgm " << playbgm);
      TitleWorld world("[env]\r\nplaybgm=1\r\n");
      WarEntryInput music;
      music.format = PcmFormatBlock(1, RATE, 16);
      // One second of 16-bit mono; the endless loop below keeps it from running out, so a silent
      // stream means that it was stopped.
      music.data = std::string(RATE * 2, '\x10');
      music.loopCount = -1;
      std::string error;
      ASSERT_TRUE(WriteWarArchive("sound.dat", {music}, error)) << error;
      CSoundManager sound(nullptr);
      world.args.sound = &sound;
      ASSERT_TRUE(sound.OpenStream("sound.dat", 0));
      ASSERT_TRUE(sound.musicStream.Play());
      // Set apart from the file, which says 1 in every round. The title rereads the file in its
      // first frame, yet with 0 here the music must play on, so the choice has to rest on the
      // value from before the reread.
      world.status.playbgm = playbgm;
      if (options)
        world.Add(new COptionTask(OptionParams{}, &world.args), PRI_SCREEN);
      else
        world.Add(new CTitleTask(TitleParams{}, &world.args), PRI_HUD);
      world.Frame();
      EXPECT_EQ(sound.musicStream.IsPlaying(), playbgm == 0);
      // The tasks must go while the sound manager still exists: sound is declared after world and
      // so is destroyed first, which would leave world.args.sound dangling for tasks deleted with
      // the world.
      world.controller.DeleteTaskRange(0, PRI_MAX);
    }
  plat::SetHeadlessAudio(0);
}

TEST(TitleMovie, AnEmptyMovieSlotEndsTheProgram) {
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  plat::ClearRecordedMessageBoxes();
  TitleWorld world;
  world.status.titleEntryCount = 0;
  // No movie is installed, so this movie visit meets an empty slot. The title stays in WaitMovie
  // and never reaches the menu in these frames, the program is asked to quit, and the failure
  // shows both in a message box and in the log.
  CTitleTask* title = NextVisit(world);
  world.Frames(3);
  EXPECT_EQ(title->state, &CTitleTask::WaitMovie);
  EXPECT_EQ(world.app.quitRequested, 1);
  const auto boxes = plat::RecordedMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "TEX_MOVTEXオブジェクト作成に失敗しました");
  EXPECT_EQ(boxes[0].caption, "TEXCREATE");
  EXPECT_NE(q7test::ReadFile(world.dir.File("KST2.LOG")).find("テクスチャオブジェクト1のゲットに失敗しました"),
            std::string::npos);
}

}  // namespace
