// The collision pass: box edges, which layers meet which, grazes, pickups, Solid enemies, the
// partner of several contacts, and the player that is not a player.
#include <gtest/gtest.h>

#include "core/CApplication.h"
#include "core/Priorities.h"
#include "platform/msgbox/MessageBox.h"
#include "stage/chars/CHitCheckTask.h"
#include "stage/chars/CPlayerTask.h"
#include "tests/stage/CharWorld.h"

namespace {

using q7test::CharWorld;

// 0 Damage, 1 Solid, 2 None, 3 Vanish; each hidden, with the hit box -4..4 around its point.
const char* const CHARACTERS =
    "def damage kind=0 init=@h initial=@tdamage\n"
    "def solid kind=0 init=@h initial=@tsolid\n"
    "def none kind=0 init=@h initial=@tnone\n"
    "def vanish kind=0 init=@h initial=@tvanish\n"
    "type tdamage coll=1 hit=-4,-4,4,4 flags=0x01 script=@h\n"
    "type tsolid coll=3 hit=-4,-4,4,4 flags=0x01 script=@h\n"
    "type tnone coll=0 hit=-4,-4,4,4 flags=0x01 script=@h\n"
    "type tvanish coll=2 hit=-4,-4,4,4 flags=0x01 script=@h\n"
    "h:\n  Halt\n";

constexpr int32_t KIND_PLAYER_SHOT = 3;
constexpr int32_t KIND_ENEMY_SHOT = 2;
constexpr int32_t KIND_CANCELLER = 6;
constexpr int32_t KIND_ITEM = 7;
constexpr int32_t KIND_SCREEN = 4;
constexpr int32_t KIND_EFFECT = 11;

struct HitWorld : CharWorld {
  HitWorld() : CharWorld(CHARACTERS) {
    args.app = &app;
    controller.AddTask(PRI_HITCHECK, hitCheck);
  }

  // A player at (x, y) with a graze box (the hit box is the type's, -4..4).
  CPlayerTask* AddPlayer(float x, float y, int32_t graze, uint16_t charId = 0) {
    auto* p = new CPlayerTask(BuildSpawnRecord(data, charId, x, y, 0, 0, 0, nullptr, false), &args);
    for (int i = 0; i < 4; ++i) p->grazeBox[i] = i < 2 ? -graze : graze;
    controller.AddTask(PRI_PLAYER, p);
    return p;
  }
  CCharTask* Add(uint16_t charId, float x, float y, int32_t kind) { return Spawn(charId, x, y, 0, kind); }

  void Check() { hitCheck->Draw(&args); }

  CApplication app;
  CHitCheckTask* hitCheck = new CHitCheckTask;
};

bool Flagged(const CCharTask* c, const CTaskControlBase* partner) {
  return c->state.hitFlag == 1 && c->state.hitPartner.Get() == partner;
}
bool Clear(const CCharTask* c) { return c->state.hitFlag == 0 && !c->state.hitPartner.IsSet(); }

TEST(HitCheck, BoxOverlapCountsTouchingEdges) {
  CHitCheckTask check;
  const int32_t a[4] = {-4, -4, 4, 4};
  const int32_t b[4] = {-2, -3, 2, 3};
  struct Case {
    float ax, ay, bx, by;
    bool overlap;
  } cases[] = {
      {0, 0, 0, 0, true},
      {0, 0, 6, 0, true},  {0, 0, -6, 0, true}, {0, 0, 0, 7, true}, {0, 0, 0, -7, true},  // edges touch
      {0, 0, 6.0001f, 0, false}, {0, 0, -6.0001f, 0, false}, {0, 0, 0, 7.0001f, false},
      {0, 0, 0, -7.0001f, false},
      {10.5f, 20.25f, 16.5f, 27.25f, true},  // corners touch
      {10.5f, 20.25f, 16.5f, 27.5f, false},
      {0, 0, 6, 8, false},  // overlap in x alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check.BoxOverlap(c.ax, c.ay, c.bx, c.by, a, b), c.overlap) << c.bx << "," << c.by;
    EXPECT_EQ(check.BoxOverlap(c.bx, c.by, c.ax, c.ay, b, a), c.overlap) << c.bx << "," << c.by;
  }
}

TEST(HitCheck, PlayerAgainstEnemiesShotsAndItems) {
  HitWorld w;
  CPlayerTask* player = w.AddPlayer(0, 0, 16);
  CCharTask* enemy = w.Add(0, 8, 0, 0);        // touches the hit box
  CCharTask* solid = w.Add(1, 0, 8, 0);
  CCharTask* farEnemy = w.Add(0, 100, 0, 0);
  CCharTask* grazing = w.Add(0, 16, 16, KIND_ENEMY_SHOT);  // graze box only
  CCharTask* item = w.Add(3, -8, 0, KIND_ITEM);
  w.Check();
  EXPECT_TRUE(Flagged(enemy, player));
  EXPECT_TRUE(Clear(solid));  // a Solid enemy flags the other party only
  EXPECT_TRUE(Clear(farEnemy));
  EXPECT_EQ(grazing->state.grazeFlag, 1);
  EXPECT_TRUE(Clear(grazing));
  EXPECT_TRUE(Flagged(item, player));
  EXPECT_TRUE(Flagged(player, solid));  // the last enemy found; no shot hit it
  EXPECT_EQ(player->state.grazeFlag, 0);

  // A shot inside the hit box: grazes and hits; the player's partner becomes the shot.
  CCharTask* hitting = w.Add(0, 0, -8, KIND_ENEMY_SHOT);
  w.Check();
  EXPECT_TRUE(Flagged(player, hitting));
  EXPECT_TRUE(Clear(hitting));
  EXPECT_EQ(hitting->state.grazeFlag, 1);
}

TEST(HitCheck, ShotInsideTheHitBoxButOutsideTheGrazeBoxMissesThePlayer) {
  HitWorld w;
  CPlayerTask* player = w.AddPlayer(0, 0, -20);  // an inside-out graze box meets nothing
  CCharTask* shot = w.Add(0, 0, 0, KIND_ENEMY_SHOT);
  w.Check();
  EXPECT_TRUE(Clear(player));
  EXPECT_EQ(shot->state.grazeFlag, 0);
}

TEST(HitCheck, PlayerOfCollisionTypeNoneTestsNothing) {
  HitWorld w;
  CPlayerTask* player = w.AddPlayer(0, 0, 16, 2);
  CCharTask* enemy = w.Add(0, 0, 0, 0);
  CCharTask* shot = w.Add(0, 0, 0, KIND_ENEMY_SHOT);
  CCharTask* item = w.Add(0, 0, 0, KIND_ITEM);
  w.Check();
  EXPECT_TRUE(Clear(player));
  EXPECT_TRUE(Clear(enemy));
  EXPECT_EQ(shot->state.grazeFlag, 0);
  EXPECT_TRUE(Clear(item));
}

TEST(HitCheck, PlayerShotsAgainstEnemies) {
  HitWorld w;
  CCharTask* enemy = w.Add(0, 0, 0, 0);
  CCharTask* solid = w.Add(1, 50, 0, 0);
  CCharTask* none = w.Add(2, 0, 0, 0);
  CCharTask* dead = w.Add(0, 0, 0, 0);
  dead->dead = 1;
  CCharTask* first = w.Add(0, 4, 0, KIND_PLAYER_SHOT);
  CCharTask* second = w.Add(3, -4, 0, KIND_PLAYER_SHOT);  // its own type is not looked at
  CCharTask* deadShot = w.Add(0, 0, 0, KIND_PLAYER_SHOT);
  deadShot->dead = 1;
  CCharTask* onSolid = w.Add(2, 50, 0, KIND_PLAYER_SHOT);
  w.Check();
  EXPECT_TRUE(Flagged(first, enemy));
  EXPECT_TRUE(Flagged(second, enemy));
  EXPECT_TRUE(Flagged(enemy, second));  // the later shot in list order
  EXPECT_TRUE(Clear(none));
  EXPECT_TRUE(Clear(dead));
  EXPECT_TRUE(Clear(deadShot));
  EXPECT_TRUE(Flagged(onSolid, solid));
  EXPECT_TRUE(Clear(solid));
}

TEST(HitCheck, CancellersFlagEnemyShotsOnly) {
  HitWorld w;
  CCharTask* canceller = w.Add(2, 0, 0, KIND_CANCELLER);
  CCharTask* shot = w.Add(0, 3, 3, KIND_ENEMY_SHOT);
  CCharTask* noneShot = w.Add(2, 0, 0, KIND_ENEMY_SHOT);
  CCharTask* enemy = w.Add(0, 0, 0, 0);
  CCharTask* item = w.Add(0, 0, 0, KIND_ITEM);
  w.Check();
  EXPECT_TRUE(Flagged(shot, canceller));
  EXPECT_TRUE(Clear(canceller));
  EXPECT_TRUE(Clear(noneShot));
  EXPECT_TRUE(Clear(enemy));
  EXPECT_TRUE(Clear(item));
}

TEST(HitCheck, ScreenAndEffectLayersAreNeverTestedAndOldResultsAreCleared) {
  HitWorld w;
  CPlayerTask* player = w.AddPlayer(0, 0, 16);
  CCharTask* screen = w.Add(0, 0, 0, KIND_SCREEN);
  CCharTask* effect = w.Add(0, 0, 0, KIND_EFFECT);
  CCharTask* shotAtScreen = w.Add(0, 0, 0, KIND_PLAYER_SHOT);
  CCharTask* enemy = w.Add(0, 0, 0, 0);
  w.Check();
  EXPECT_TRUE(Clear(screen));
  EXPECT_TRUE(Clear(effect));
  EXPECT_TRUE(Flagged(shotAtScreen, enemy));
  EXPECT_TRUE(Flagged(player, enemy));
  // Next pass with the enemy gone: every result of the last one is cleared.
  enemy->dead = 1;
  screen->state.hitFlag = 1;
  w.Check();
  EXPECT_TRUE(Clear(shotAtScreen));
  EXPECT_TRUE(Clear(player));
  EXPECT_TRUE(Clear(enemy));
  EXPECT_TRUE(Clear(screen));
}

TEST(HitCheck, PlainCharacterInThePlayerLayerEndsTheGame) {
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  plat::ClearRecordedMessageBoxes();
  HitWorld w;
  CCharTask* fake = w.Add(0, 0, 0, 1);
  CCharTask* shot = w.Add(0, 0, 0, KIND_PLAYER_SHOT);
  CCharTask* enemy = w.Add(0, 0, 0, 0);
  shot->state.hitFlag = 1;
  w.Check();
  EXPECT_EQ(w.app.quitRequested, 1);
  const auto boxes = plat::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "CPlayerTaskへのdynamic_castに失敗しました\n強制終了します");
  EXPECT_EQ(boxes[0].caption, "内部エラー");
  EXPECT_EQ(boxes[0].type, plat::MB_OK);
  // The pass stopped: the shot behind it was cleared but not tested.
  EXPECT_TRUE(Clear(shot));
  EXPECT_TRUE(Clear(enemy));
  EXPECT_TRUE(Clear(fake));
}

TEST(HitCheck, RunsInTheDrawPassOnly) {
  HitWorld w;
  CCharTask* enemy = w.Add(0, 0, 0, 0);
  CCharTask* shot = w.Add(0, 0, 0, KIND_PLAYER_SHOT);
  w.MovePass();
  w.SecondPass();
  EXPECT_TRUE(Clear(shot));
  w.DrawPass();
  EXPECT_TRUE(Flagged(shot, enemy));
}

}  // namespace
