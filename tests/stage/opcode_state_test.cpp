// Opcodes that reach beyond the character: game status, sound, the movie slot, the event message
// and whole priority layers.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <functional>
#include <string>

#include "core/CApplication.h"
#include "core/Ckeyinput.h"
#include "core/Priorities.h"
#include "graphics/CGraphic.h"
#include "graphics/CMovieTexture.h"
#include "hud/CBossBombBonus.h"
#include "platform/audio/Audio.h"
#include "platform/fs/Fs.h"
#include "platform/gfx/Recording.h"
#include "platform/msgbox/MessageBox.h"
#include "screens/CEventMessageTask.h"
#include "sound/CSoundManager.h"
#include "stage/chars/CEnemyBulletTask.h"
#include "tests/graphics/movie_fixtures.h"
#include "tests/stage/CharWorld.h"
#include "tests/support/TempDir.h"
#include "tools/lib/CharAsmOpcodes.h"

namespace {

using q7test::CharWorld;
using q7test::GameDataFailure;

// 0: the character under test (screen layer, hp 100, score 500, script at position 1);
// 1: maxHp 1000; 2: maxHp 0; 3: an enemy whose type never collides; 4: an enemy shot;
// 5: an item; 6: a player shot; 7: the character under test with a type that ignores the freeze.
std::string State(const std::string& script) {
  // Halt sits at 0 and the script under test at 1. tboss runs the same script as t and differs
  // only in flag bit 0x20, which is what lets definition 7 act during a freeze. Definitions are
  // spawned by their place in this list, so new ones belong at its end.
  return "def me kind=4 hp=100 score=500 init=@h initial=@t\n"
         "def big kind=4 hp=1000 init=@h initial=@t\n"
         "def zero kind=4 hp=0 init=@h initial=@t\n"
         "def enemy kind=0 init=@h initial=@quiet\n"
         "def shot kind=2 init=@h initial=@quiet\n"
         "def item kind=8 init=@h initial=@quiet\n"
         "def pshot kind=3 init=@h initial=@quiet\n"
         "def boss kind=4 init=@h initial=@tboss\n"
         "type t script=@run flags=0x09\n"
         "type quiet script=@h coll=0 flags=0x09\n"
         "type tboss script=@run flags=0x29\n"
         "h:\n  Halt\n"
         "run:\n" + script + "\n  Halt\n";
}
constexpr int32_t NEXT = 2;

// The familiar energy is held at 0 from below, so -2147483648 + 100 ends there, and it has no
// 16-bit limit, as 70000 shows. The invincible and slow bullet counters may go below 0: 3 - 5
// leaves -2.
TEST(StateOpcodes, GameStatusCounters) {
  struct Case {
    std::string script;
    std::function<void(GameStatus&)> setUp;
    std::function<void(const GameStatus&)> check;
  } cases[] = {
      {"  IncInvincible", nullptr, [](const GameStatus& s) { EXPECT_EQ(s.invincibleCount, 1); }},
      {"  DecInvincible", nullptr, [](const GameStatus& s) { EXPECT_EQ(s.invincibleCount, -1); }},
      {"  SetFamiliarEnergy -5", [](GameStatus& s) { s.familiarEnergy = 9; },
       [](const GameStatus& s) { EXPECT_EQ(s.familiarEnergy, 0); }},
      {"  SetFamiliarEnergy 70000", nullptr, [](const GameStatus& s) { EXPECT_EQ(s.familiarEnergy, 70000); }},
      {"  AddFamiliarEnergy -2147483648", [](GameStatus& s) { s.familiarEnergy = 100; },
       [](const GameStatus& s) { EXPECT_EQ(s.familiarEnergy, 0); }},
      {"  AddFamiliarEnergy 50", [](GameStatus& s) { s.familiarEnergy = 100; },
       [](const GameStatus& s) { EXPECT_EQ(s.familiarEnergy, 150); }},
      {"  SetSlowBullets 3", nullptr, [](const GameStatus& s) { EXPECT_EQ(s.slowBulletCount, 3); }},
      {"  AddSlowBullets -5", [](GameStatus& s) { s.slowBulletCount = 3; },
       [](const GameStatus& s) { EXPECT_EQ(s.slowBulletCount, -2); }},
      {"  SetBlur 10", nullptr, [](const GameStatus& s) { EXPECT_EQ(s.blurCount, 10); }},
      {"  AddBlur 5", [](GameStatus& s) { s.blurCount = 10; }, [](const GameStatus& s) { EXPECT_EQ(s.blurCount, 15); }},
      {"  HoldTimeline", [](GameStatus& s) { s.timelineHold = 1; },
       [](const GameStatus& s) { EXPECT_EQ(s.timelineHold, 2); }},
      {"  ReleaseTimeline", [](GameStatus& s) { s.timelineHold = 1; },
       [](const GameStatus& s) { EXPECT_EQ(s.timelineHold, 0); }},
      {"  AddScore -100", [](GameStatus& s) { s.score = 1000; }, [](const GameStatus& s) { EXPECT_EQ(s.score, 900); }},
      {"  AddScore -1", nullptr, [](const GameStatus& s) { EXPECT_EQ(s.score, -1); }},  // sign-extended
      {"  Freeze", nullptr, [](const GameStatus& s) { EXPECT_EQ(s.freeze, 1); }},
      {"  Unfreeze", [](GameStatus& s) { s.freeze = 1; }, [](const GameStatus& s) { EXPECT_EQ(s.freeze, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    CharWorld world(State(c.script));
    CCharTask* me = world.Spawn(7);  // ignores the freeze, so that it can lift one
    // The status is set after Spawn and before the pass, so that Unfreeze starts in a world that
    // is already frozen.
    if (c.setUp) c.setUp(world.status);
    world.MovePass();
    c.check(world.status);
    EXPECT_EQ(me->state.pc, NEXT);
  }
}

TEST(StateOpcodes, FreezeStopsTheCharactersAfterTheFreezer) {
  // The freezer ignores the freeze itself; the others are idle characters of the same layer.
  CharWorld world(State("  Freeze\n  Unfreeze"));
  // All three share layer 4 and move in the order they were spawned, so early comes before the
  // freezer and late behind it.
  CCharTask* early = world.Spawn(3, 0, 0, 0, 4);
  world.Spawn(7);
  CCharTask* late = world.Spawn(3, 0, 0, 0, 4);
  world.Frame();  // frozen from the next character on: the earlier one has moved, the later not
  // age goes up by one with each move, so it tells who was skipped.
  EXPECT_EQ(early->state.age, 1);
  EXPECT_EQ(late->state.age, 0);
  EXPECT_EQ(world.status.freeze, 1);
  world.Frame();  // lifted by the freezer: now the earlier one has been skipped
  EXPECT_EQ(early->state.age, 1);
  // Each of the two lost one move out of two, though in different frames, since the flag is read
  // when a character's turn comes.
  EXPECT_EQ(late->state.age, 1);
  EXPECT_EQ(world.status.freeze, 0);
}

TEST(StateOpcodes, CapHpPercentIn32BitFloats) {
  struct Case {
    uint16_t id;
    // The order of the products matters: in 32-bit floats 30 x 0.01f x 100 gives about 29.999998,
    // which is cut to 29, while 30 x 100 x 0.01f would round to 30.
    int32_t hp, cap, expect;
  } cases[] = {
      {0, 80, 30, 29},     // (30 x 0.01f) x 100 lies just below 30
      {1, 800, 50, 500},
      {0, 30, 30, 30},     // at the cap: unchanged
      {0, 20, 30, 20},
      {2, 80, 30, 80},     // maxHp 0: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    CharWorld world(State("  CapHpPercent " + std::to_string(c.cap)));
    CCharTask* me = world.Spawn(c.id);
    // Changes hp alone; maxHp, which the cap is a share of, stays what the definition gave.
    me->state.hp = c.hp;
    world.MovePass();
    EXPECT_EQ(me->state.hp, c.expect);
    EXPECT_EQ(me->state.pc, NEXT);
  }
}

TEST(StateOpcodes, DieIsSettledInTheSecondPass) {
  CharWorld world(State("  Die"));
  CCharTask* me = world.Spawn(0, 100, 100);
  world.MovePass();
  // Die only marks the character in the move pass; the score of 500 from its definition is read
  // after the second pass, which settles deaths.
  EXPECT_EQ(me->dead, 1);
  EXPECT_EQ(me->state.pc, NEXT);
  world.SecondPass();
  EXPECT_EQ(world.status.score, 500);
}

class SoundOpcodes : public ::testing::Test {
 protected:
  // The audio mode belongs to the platform layer and not to the fixture, so TearDown has to set it
  // back or later tests would run with it.
  void SetUp() override { plat::SetHeadlessAudio(22050); }
  void TearDown() override { plat::SetHeadlessAudio(0); }
  q7test::ScopedTempDir dir;
};

TEST_F(SoundOpcodes, EffectRequestsAndTheMusicFade) {
  CSoundManager sound(nullptr);
  for (int32_t slot : {0, 42, 127}) {
    CharWorld world(State("  Sound " + std::to_string(slot)));
    world.args.sound = &sound;
    // The manager is shared by the cases, so a request left from the one before would spoil the
    // count.
    sound.ClearRequests();
    CCharTask* me = world.Spawn(0);
    world.MovePass();
    EXPECT_EQ(sound.effectRequests.count(), 1u);
    EXPECT_TRUE(sound.effectRequests.test(static_cast<size_t>(slot)));
    EXPECT_EQ(me->state.pc, NEXT);
  }
  // A slot outside the table is the sound manager's to ignore: nothing is requested, the script goes on.
  for (const char* slot : {"128", "-1", "2147483647"}) {
    CharWorld world(State(std::string("  Sound ") + slot));
    world.args.sound = &sound;
    sound.ClearRequests();
    CCharTask* me = world.Spawn(0);
    // Unlike a type index outside its table, which throws the game data error, a bad slot is no
    // reason to stop.
    EXPECT_NO_THROW(world.MovePass()) << slot;
    EXPECT_TRUE(sound.effectRequests.none()) << slot;
    EXPECT_EQ(me->state.pc, NEXT) << slot;
    EXPECT_FALSE(me->dead) << slot;
  }
  CharWorld world(State("  SetMusicFadeStep -50"));
  world.args.sound = &sound;
  world.Spawn(0);
  world.MovePass();
  EXPECT_EQ(sound.musicFadeStep, -50);
}

class MovieOpcodes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages are recorded instead of shown, as a real box would wait for someone to press a
    // button.
    plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
    plat::ClearRecordedMessageBoxes();
    plat::SetDirect3DFactory([] { return plat::CreateRecordingDirect3D(std::make_shared<plat::GfxRecorder>()); });
    ASSERT_TRUE(graphic.Create(nullptr, 640, 480, 32, 0, false, 32));
  }
  void TearDown() override {
    // The factory and the recorded boxes are global to the platform layer and would otherwise
    // reach the next test.
    plat::SetDirect3DFactory({});
    plat::ClearRecordedMessageBoxes();
  }

  // Runs the script's instruction once with the graphic and application attached.
  CCharTask* Run(CharWorld& world) {
    world.args.graphic = &graphic;
    world.args.app = &app;
    CCharTask* me = world.Spawn(0);
    world.MovePass();
    return me;
  }
  CMovieTexture* InstallMovie() {
    // The slot owns the movie from the next line on; the returned plain pointer is valid for as
    // long as the slot holds it.
    auto* movie = new CMovieTexture(&graphic);
    graphic.textureSlots[TEX_MOVTEX] = boost::shared_ptr<CTextureBase>(movie);
    return movie;
  }
  // The opening movie of the game folder, opened and loaded.
  void LoadOpening(CMovieTexture* movie) {
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // end the test as well.
    ASSERT_TRUE(plat::CreateDirectory(dir.File("mov")));
    movietest::MakeMovie(dir.File("mov/op.mpg"), movietest::Solid("red", 192, 144, 1));
    ASSERT_TRUE(movie->Open("mov\\op.mpg"));
    // Loading goes on in the background after Open has returned, hence the wait.
    ASSERT_TRUE(movietest::WaitFor([&] { return movie->loaded != 0; }));
  }

  // Members are destroyed in reverse order: graphic goes first and the folder last, so the movie
  // file outlives the movie that has it open.
  q7test::ScopedTempDir dir;
  CApplication app;
  CGraphic graphic;
};

TEST_F(MovieOpcodes, StopAndAnUnknownMovieNumber) {
  CMovieTexture* movie = InstallMovie();
  ASSERT_NO_FATAL_FAILURE(LoadOpening(movie));
  // 15 lies just past the last known number, 14. An unknown number stops the running movie as
  // StopMovie does, but keeps it loaded and raises no error.
  for (const char* script : {"  StopMovie", "  LoadMovie 15", "  LoadMovie -1"}) {
    SCOPED_TRACE(script);
    // Playing has to be under way, or the stop could not be seen.
    ASSERT_EQ(movie->Play(true), plat::S_OK);
    EXPECT_EQ(movie->playing, 1);
    CharWorld world(State(script));
    CCharTask* me = Run(world);
    EXPECT_EQ(movie->playing, 0);
    EXPECT_TRUE(movietest::GraphStopped(*movie));
    EXPECT_EQ(movie->path, "mov\\op.mpg");  // nothing opened
    EXPECT_EQ(movie->loaded, 1);
    EXPECT_EQ(me->state.pc, NEXT);
  }
  EXPECT_EQ(app.quitRequested, 0);
  EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(MovieOpcodes, LoadOpensByNumberAndStartPlaysOnceOrLooping) {
  CMovieTexture* movie = InstallMovie();
  ASSERT_NO_FATAL_FAILURE(LoadOpening(movie));
  // Number 14 comes last because op.mpg is the one file in the folder: the wait below and the
  // StartMovie cases need it loaded.
  struct Case {
    const char* script;
    const char* path;
  } loads[] = {{"  LoadMovie 0", "mov\\cs_sora.mpg"}, {"  LoadMovie 3", "mov\\cs_theta.mpg"},
               {"  LoadMovie 8", "mov\\st1_prev.mpg"}, {"  LoadMovie 14", "mov\\op.mpg"}};
  for (const Case& c : loads) {
    SCOPED_TRACE(c.script);
    ASSERT_EQ(movie->Play(true), plat::S_OK);
    CharWorld world(State(c.script));
    CCharTask* me = Run(world);
    EXPECT_EQ(movie->playing, 0);  // stopped first
    EXPECT_EQ(movie->path, c.path);
    EXPECT_EQ(me->state.pc, NEXT);
  }
  // Only the opening exists: it loads in the background.
  ASSERT_TRUE(movietest::WaitFor([&] { return movie->loaded != 0; }));
  for (int loop : {1, 0}) {
    CharWorld world(State("  StartMovie " + std::to_string(loop)));
    CCharTask* me = Run(world);
    EXPECT_EQ(movie->playing, 1);
    EXPECT_EQ(movie->loop, loop);
    EXPECT_EQ(me->state.pc, NEXT);
  }
}

TEST_F(MovieOpcodes, WithoutTheMovieObjectTheGameEnds) {
  for (const char* script : {"  LoadMovie 3", "  StartMovie 1", "  StopMovie"}) {
    SCOPED_TRACE(script);
    plat::ClearRecordedMessageBoxes();
    // app is shared by the three rounds, so its flag and the recorded boxes are cleared each time.
    app.quitRequested = 0;
    CharWorld world(State(script));
    CCharTask* me = Run(world);
    EXPECT_EQ(me->state.pc, NEXT);
    EXPECT_EQ(app.quitRequested, 1);
    ASSERT_EQ(plat::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::RecordedMessageBoxes()[0].text, "TEX_MOVTEXオブジェクト作成に失敗しました");
    EXPECT_EQ(plat::RecordedMessageBoxes()[0].caption, "TEXCREATE");
  }
  EXPECT_NE(q7test::ReadFile(dir.File("KST2.LOG")).find("テクスチャオブジェクト1のゲットに失敗しました"), std::string::npos);
}

// A field of an enemy that never collides, two enemy shots around a plain character spawned
// into the shot layer, an item and a player shot.
struct Field {
  // world holds a pointer to app, so app is declared first and destroyed last.
  explicit Field(const std::string& script) : world(State(script)) {
    world.args.app = &app;
    me = world.Spawn(0);
    enemy = world.Spawn(3);
    shot1 = world.Spawn(4);
    // The last argument puts this enemy into the shot layer, between the two shots. That order
    // lets a test see how far a walk through the layer has got.
    stray = world.Spawn(3, 0, 0, 0, 2);
    shot2 = world.Spawn(4);
    item = world.Spawn(5);
    playerShot = world.Spawn(6);
  }
  CApplication app;
  CharWorld world;
  CCharTask *me, *enemy, *shot1, *stray, *shot2, *item, *playerShot;
};

TEST(LayerOpcodes, KillAndClear) {
  q7test::ScopedTempDir dir;
  {
    Field f("  KillEnemiesAndBullets");
    f.world.MovePass();
    EXPECT_EQ(f.enemy->dead, 1);  // the layer alone decides, collision type 0 too
    EXPECT_EQ(f.shot1->dead + f.stray->dead + f.shot2->dead, 3);
    EXPECT_EQ(f.item->dead + f.playerShot->dead + f.me->dead, 0);
    EXPECT_EQ(f.me->state.pc, NEXT);
  }
  {
    Field f("  ClearBullets");
    f.world.MovePass();
    EXPECT_EQ(f.shot1->dead + f.stray->dead + f.shot2->dead, 3);
    EXPECT_FALSE(f.shot1->HasLeftScreen());  // ordinary deaths: they still make gems
    EXPECT_EQ(f.enemy->dead + f.item->dead + f.playerShot->dead, 0);
  }
}

TEST(LayerOpcodes, BulletsToNothingStopsAtAShotThatIsNoBullet) {
  q7test::ScopedTempDir dir;
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  plat::ClearRecordedMessageBoxes();
  Field f("  BulletsToNothing");
  // The test rests on these two casts: shot1 passes as an enemy bullet, stray does not although it
  // is in the same layer.
  ASSERT_NE(dynamic_cast<CEnemyBulletTask*>(f.shot1), nullptr);
  ASSERT_EQ(dynamic_cast<CEnemyBulletTask*>(f.stray), nullptr);
  f.world.MovePass();
  EXPECT_EQ(f.me->state.pc, NEXT);
  EXPECT_EQ(f.shot1->dead, 1);
  EXPECT_TRUE(f.shot1->HasLeftScreen());  // vanishes without gems
  // stray itself still dies; the walk ends behind it, not before it.
  EXPECT_EQ(f.stray->dead, 1);
  EXPECT_EQ(f.shot2->dead, 0);  // the walk stopped
  EXPECT_FALSE(f.shot2->HasLeftScreen());
  EXPECT_EQ(f.enemy->dead, 0);
  EXPECT_EQ(f.app.quitRequested, 1);
  ASSERT_EQ(plat::RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedMessageBoxes()[0].text, "CEnemyBulletTaskへのdynamic_castに失敗しました\n強制終了します");
  EXPECT_EQ(plat::RecordedMessageBoxes()[0].caption, "内部エラー");
  plat::ClearRecordedMessageBoxes();

  // Only enemy bullets in the layer: all of them vanish and nothing is shown.
  CApplication app;
  CharWorld world(State("  BulletsToNothing"));
  world.args.app = &app;
  world.Spawn(0);
  CCharTask* a = world.Spawn(4);
  CCharTask* b = world.Spawn(4);
  world.MovePass();
  EXPECT_TRUE(a->dead && a->HasLeftScreen() && b->dead && b->HasLeftScreen());
  EXPECT_EQ(app.quitRequested, 0);
  EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST(OverlayOpcodes, EventMessageHoldsTheTimelineWhileItLives) {
  q7test::ScopedTempDir dir;  // the key settings are read from here
  Ckeyinput keys;
  CharWorld world(State("  EventMessage 9 100.0 50.0 3 0xFF00FF"));
  world.args.keyInput = &keys;
  world.status.character = 2;
  CCharTask* me = world.Spawn(0);
  world.MovePass();
  EXPECT_EQ(me->state.pc, NEXT);
  ASSERT_EQ(world.CountAt(PRI_HUD), 1u);
  auto* message = dynamic_cast<CEventMessage*>(world.controller.tasks.back());
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(message->parent.IsSet());
  EXPECT_EQ(message->x, 100.0f);
  EXPECT_EQ(message->y, 50.0f);
  EXPECT_EQ(message->messageId, 9);
  EXPECT_EQ(message->textColor, 0xFF00FFu);
  EXPECT_EQ(message->character, 2);
  EXPECT_EQ(message->scaleX, 1.0f);
  EXPECT_EQ(message->scaleY, 1.0f);
  EXPECT_EQ(world.status.timelineHold, 1);
  // The line's own duration replaces the script's; message 9 has three unskippable lines.
  EXPECT_EQ(message->entryDuration, 120);
  // Three lines belong to message 9; the first is already showing and two wait.
  EXPECT_EQ(message->queue.size(), 2u);
  // It moved once in this pass (listed behind the character); each line lasts 121 moves.
  EXPECT_EQ(message->frames, 1);
  // Taken while the message lives, because message must not be used once the controller has
  // deleted it; the ref can still be asked then.
  TaskRef ref(message);
  // Finishes the frame that MovePass began, so each Frame() below is a whole one and the count
  // starts at 1.
  world.SecondPass();
  world.DrawPass();
  int frames = 1;
  // The bound ends the loop if the message never dies, and the count check below then fails.
  while (ref.Dead() == 0 && frames < 1000) {
    world.Frame();
    ++frames;
  }
  // A duration of 120 gives 121 moves, so three lines take 363 frames.
  EXPECT_EQ(frames, 3 * 121);
  EXPECT_EQ(world.status.timelineHold, 0);
  // Lets the controller delete the dead task. Giving back the timeline at death and again on
  // deletion would leave -1.
  for (int i = 0; i < 3; ++i) world.Frame();
  EXPECT_TRUE(ref.IsDeleted());
  EXPECT_EQ(world.status.timelineHold, 0);  // given back once
}

TEST(OverlayOpcodes, BossBonusIsAChildOfTheBossOutsideItsChildList) {
  CharWorld world(State("  BossBonus 5000 0 3 1"));
  CCharTask* me = world.Spawn(0);
  world.MovePass();
  EXPECT_EQ(me->state.pc, NEXT);
  ASSERT_EQ(world.CountAt(PRI_HUD), 1u);
  auto* bonus = dynamic_cast<CBossBombBonus*>(world.controller.tasks.back());
  ASSERT_NE(bonus, nullptr);
  // The parent link and the parent's child list are separate: a task gets into the list when it
  // registers, as AttachToParent does for characters, and the bonus does not.
  EXPECT_TRUE(bonus->parent == me);
  EXPECT_EQ(me->ChildCount(), 0u);
  const BossBombBonusParams& p = *bonus->GetParams();
  EXPECT_EQ(p.x, 528.0f);
  EXPECT_EQ(p.maxBonus, 5000);
  EXPECT_EQ(p.total, 1);  // 0 frames counts as 1
  EXPECT_EQ(p.nameIndex, 3);
  EXPECT_EQ(p.timeoutType, 1);
}

TEST(OpcodeTable, HandlersAreThoseOfOpcodes0To24And31To106And128To130) {
  int handlers = 0;
  // Covers each value of an 8-bit opcode, so gaps are checked as well as handlers.
  for (uint32_t op = 0; op < 256; ++op) {
    const bool listed = op <= 24 || (op >= 31 && op <= 106) || (op >= 128 && op <= 130);
    EXPECT_EQ(CCharTask::opcodeTable[op] != nullptr, listed) << op;
    handlers += CCharTask::opcodeTable[op] != nullptr;
    // The assembler has a mnemonic for each of them and for nothing else.
    EXPECT_EQ(FindCharAsmOpcode(op) != nullptr, listed) << op;
  }
  // 25 + 76 + 3 from the three ranges.
  EXPECT_EQ(handlers, 104);
  // 256 cut to 8 bits would be opcode 0, which has a mnemonic, so the lookup must not shorten its
  // argument.
  EXPECT_EQ(FindCharAsmOpcode(256), nullptr);
}

}  // namespace
