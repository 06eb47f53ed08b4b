// The boss's hit-point bar and time bonus, and the floating score, rate and word texts.
#include <gtest/gtest.h>

#include <cstring>

#include "hud/BossAttackNames.h"
#include "hud/CBossBombBonus.h"
#include "hud/CBossHpBar.h"
#include "hud/CFloatingPointTask.h"
#include "hud/CFloatingRateTask.h"
#include "hud/CFloatingWordTask.h"
#include "stage/chars/CCharTask.h"
#include "tests/hud/HudWorld.h"

namespace {

using hudtest::HudWorld;

// 0: a boss of 1000 hit points with a fighting type and a time-out type (both hidden).
const char* const BOSS_DATA =
    "def boss hp=1000 kind=0 init=@halt first=@fight count=2 initial=@fight\n"
    "type fight script=@halt flags=0x01\n"
    "type timeout script=@halt flags=0x01\n"
    "halt:\n  Halt\n";

// A world with one living boss, character 0 of BOSS_DATA, for the tasks that follow a boss. Tests
// set its hit points and dead flag by hand instead of playing a fight.
class Boss : public ::testing::Test {
 protected:
  Boss() {
    boss = world.Add(new CCharTask(BuildSpawnRecord(world.data, 0, 320, 240, 0, 0, 0, nullptr, true), &world.args),
                     PRI_ENEMY);
  }

  // The time-out type 1 is the second type of BOSS_DATA, which the boss changes to when time runs
  // out. The total is counted in moves, 60 to a second.
  CBossBombBonus* AddBonus(int32_t maxBonus, int32_t total, int32_t nameIndex = 1) {
    BossBombBonusParams record;
    record.x = 528.0f;
    record.y = 136.0f;
    record.maxBonus = maxBonus;
    record.total = total;
    record.nameIndex = nameIndex;
    record.timeoutType = 1;
    return world.Add(new CBossBombBonus(record, boss));
  }

  HudWorld world{BOSS_DATA};
  CCharTask* boss = nullptr;
};

TEST_F(Boss, HpBarIsCutToTheBossShareOfItsHitPoints) {
  // Frame below includes the finish step, so the end of the bar is read through this reference and
  // not through a raw task pointer.
  TaskRef barRef(world.Add(new CBossHpBar(BossHpBarParams{}, boss)));
  boss->state.hp = 500;
  world.Draw();
  const auto& layer = world.Layer(7);
  ASSERT_EQ(world.Rects(7), (std::vector<int32_t>{336, 337}));
  EXPECT_EQ(layer[0].sprite.x, 500.0f);
  EXPECT_EQ(layer[0].sprite.y, 42.0f);
  EXPECT_EQ(layer[0].sprite.alpha, 128);
  EXPECT_EQ(layer[1].kind, DRAW_SPRITE);
  // 500 of 1000 hit points keep 50 of the 100 pixels. Sprites are placed by their centre, so the
  // bar moves left by (100 - 50) / 2 = 25, from 500 to 475, and its left end stays put.
  EXPECT_EQ(layer[1].sprite.rect.right, 337 + 50) << "the left half";
  EXPECT_EQ(layer[1].sprite.x, 475.0f) << "moved left by half the cut";
  EXPECT_EQ(layer[1].sprite.alpha, 255);

  boss->dead = 1;
  world.Frame();
  EXPECT_EQ(barRef.Dead(), 1) << "ends with its boss";
}

TEST(BossHpBar, WithoutABossOnlyTheFrame) {
  HudWorld world;
  // The parameters shift the frame from its default place: 500 + 10 = 510 and 42 + 20 = 62.
  world.Add(new CBossHpBar(BossHpBarParams{10, 20, 0}, nullptr));
  world.Draw();
  ASSERT_EQ(world.Rects(7), std::vector<int32_t>{336});
  EXPECT_EQ(world.Layer(7)[0].sprite.x, 510.0f);
  EXPECT_EQ(world.Layer(7)[0].sprite.y, 62.0f);
}

TEST_F(Boss, BonusWaitsDropsInThenFallsWithTheTimeLeft) {
  auto* bonus = AddBonus(1000000, 600);
  EXPECT_EQ(bonus->params.remaining, 600);
  // The full bonus holds through move 211, while the box drops 270 pixels into place. The frame
  // counter then reads 210, one behind the moves.
  for (int move = 1; move <= 211; ++move) {
    world.Move();
    ASSERT_EQ(bonus->params.bonus, 1000000) << move;
  }
  EXPECT_EQ(bonus->params.y, 136.0f + 270.0f);
  EXPECT_EQ(bonus->params.frameCounter, 210);
  // These 300 moves use up half of the 600, leaving 1000000 x 300 / 600 = 500000.
  for (int move = 212; move <= 511; ++move) world.Move();
  EXPECT_EQ(bonus->params.bonus, 500000);
  EXPECT_EQ(bonus->dead, 0);
  EXPECT_EQ(boss->state.typeIndex, 0);
}

TEST_F(Boss, BonusOfNoTimeCountsFromOneAndSwitchesTheBossAtTimeOut) {
  auto* bonus = AddBonus(5000, 0);
  // A total of 0 is raised to 1, so after the 210 moves of waiting a single counted move, number
  // 211, brings the time-out.
  EXPECT_EQ(bonus->params.total, 1);
  for (int move = 1; move <= 210; ++move) world.Move();
  EXPECT_EQ(bonus->dead, 0);
  world.Move();
  EXPECT_EQ(bonus->dead, 1);
  EXPECT_EQ(boss->state.typeIndex, 1);
  world.Pass2();
  EXPECT_EQ(world.status.score, 0) << "no bonus at time-out";
}

TEST_F(Boss, BossDyingInTimePaysThisFramesBonus) {
  auto* bonus = AddBonus(1000000, 600);
  world.status.score = 7;
  // With the Move after this loop the bonus has had 100 moves, still within its wait, so the full
  // 1000000 is due on top of the 7.
  for (int frame = 1; frame < 100; ++frame) world.Frame();
  world.Move();
  // The boss dies between the two steps: the score is paid in Pass2 of the same frame, not a frame
  // later.
  boss->dead = 1;
  world.Pass2();
  EXPECT_EQ(world.status.score, 1000007);
  EXPECT_EQ(bonus->dead, 1);
}

TEST_F(Boss, BonusBoxDrawsPanelNameBonusAndSeconds) {
  AddBonus(1000000, 600, 1);
  world.Draw();
  ASSERT_EQ(world.Rects(6), (std::vector<int32_t>{345, 176, 343}));
  const auto& panel = world.Layer(6);
  EXPECT_EQ(panel[0].sprite.x, 512.0f);
  EXPECT_EQ(panel[0].sprite.y, 149.0f);
  EXPECT_EQ(panel[0].sprite.blendMode, 6);
  EXPECT_EQ(panel[0].sprite.scaleX, 2.2f);
  EXPECT_EQ(panel[0].sprite.alpha, 160);
  EXPECT_EQ(panel[2].sprite.blendMode, 1);

  const auto& top = world.Layer(7);
  // Two copies of the name, eight bonus digits and two digits of seconds. The ASSERT also guards
  // the fixed indexes below, which reach 11.
  ASSERT_EQ(top.size(), 2u + 8u + 2u);
  for (int i = 0; i < 2; ++i) {
    const TextItem& text = top[i].text;
    EXPECT_EQ(top[i].kind, DRAW_TEXT);
    EXPECT_STREQ(text.text, BOSS_ATTACK_NAME_TABLE[1]);
    EXPECT_EQ(text.fontSlot, 14);
    EXPECT_EQ(text.width, 192);
    EXPECT_EQ(text.height, 16);
  }
  // The name is drawn first in black, two pixels to the right and slightly transparent, then in
  // its own colour on top.
  EXPECT_EQ(top[0].text.x, 530.0f);
  EXPECT_EQ(top[0].text.color, 0u);
  EXPECT_EQ(top[0].text.alpha, 224);
  EXPECT_EQ(top[1].text.x, 528.0f);
  EXPECT_EQ(top[1].text.color, 0xEAFFFFu);
  EXPECT_EQ(top[1].text.alpha, 255);
  const char* digits = "00000000";  // the bonus before the first Move
  for (int i = 0; i < 8; ++i) {
    // A digit's rect index is its character code plus 2, so '0' (48) is rect 50. Digits stand 12
    // pixels apart, from 512 to 596.
    EXPECT_EQ(top[2 + i].sprite.rect.left, digits[i] + 2);
    EXPECT_EQ(top[2 + i].sprite.x, 528.0f - 16.0f + 12.0f * static_cast<float>(i));
    EXPECT_EQ(top[2 + i].sprite.scaleY, 0.45f);
  }
  // 600 moves at 60 a second show as "10".
  EXPECT_EQ(top[10].sprite.rect.left, '1' + 2);
  EXPECT_EQ(top[11].sprite.rect.left, '0' + 2);
  EXPECT_EQ(top[11].sprite.x, 528.0f + 40.0f + 24.0f);
  EXPECT_EQ(top[11].sprite.y, 176.0f);
}

TEST_F(Boss, NameOutsideTheTableDrawsNoText) {
  // One index just below the table and one just past its end; the rest of each box may still be
  // drawn.
  for (int32_t index : {-1, BOSS_ATTACK_NAME_COUNT}) AddBonus(100, 60, index);
  world.Draw();
  for (const DrawCommand& c : world.Layer(7)) EXPECT_NE(c.kind, DRAW_TEXT);
  EXPECT_EQ(BOSS_ATTACK_NAME_TABLE[8][0], '\0');
  EXPECT_EQ(BOSS_ATTACK_NAME_TABLE[BOSS_ATTACK_NAME_COUNT - 1][0], '\0');
}

// The alphas fit 255 x (65 - n) / 65 after move n, rounded down: 251, 247 and, after move 64, 3.
// The rise is half a pixel a move, 32.5 in all.
TEST(FloatingScore, RisesFadesAndEndsInItsSixtyFifthMove) {
  HudWorld world;
  auto* score = world.Add(new CFloatingPointTask(FloatingPointParams{100, 200, 0, 1500, 255}));
  std::vector<uint8_t> alphas;
  int move = 0;
  while (!score->dead) {
    world.Move();
    ++move;
    world.Pass2();
    // Stops before Draw, which would find no sprite to read an alpha from and would take the dead
    // task out of the controller.
    if (score->dead) break;
    world.Draw();
    alphas.push_back(world.Layer(3)[0].sprite.alpha);
  }
  EXPECT_EQ(move, 65);
  EXPECT_EQ(alphas.front(), 251);
  EXPECT_EQ(alphas[1], 247);
  EXPECT_EQ(alphas.back(), 3);
  EXPECT_EQ(score->params.y, 200.0f - 32.5f);
  world.Draw();
  EXPECT_TRUE(world.controller.tasks.empty());
}

TEST(FloatingScore, DigitsOfTheValue) {
  HudWorld world;
  world.Add(new CFloatingPointTask(FloatingPointParams{100, 200, 0, 1500, 255}));
  world.Draw();
  ASSERT_EQ(world.Rects(3), (std::vector<int32_t>{'1' + 2, '5' + 2, '0' + 2, '0' + 2}));
  const SpritePayload& d = world.Layer(3)[3].sprite;
  // The fourth digit stands three steps of 12 to the right of x = 100.
  EXPECT_EQ(d.x, 136.0f);
  EXPECT_EQ(d.y, 200.0f);
  EXPECT_EQ(d.blendMode, 6);
  EXPECT_EQ(d.scaleX, 0.4f);
  EXPECT_EQ(d.scaleY, 0.6f);
}

TEST(FloatingRate, FlickersBetweenAlphaAndAdditiveWithItsOwnGlyphs) {
  HudWorld world;
  auto* rate = world.Add(new CFloatingRateTask(FloatingRateParams{100, 200, 0, 30, 255, 1}));
  world.Move();
  world.Draw();
  // Two fixed glyphs come first, then the digits of 30, counted from rect 379: '3' is 382 and '0'
  // is 379.
  ASSERT_EQ(world.Rects(3), (std::vector<int32_t>{377, 378, 379 + 3, 379}));
  const auto& layer = world.Layer(3);
  EXPECT_EQ(layer[0].sprite.x, 40.0f);
  EXPECT_EQ(layer[1].sprite.x, 100.0f);
  EXPECT_EQ(layer[2].sprite.x, 112.0f);
  EXPECT_EQ(layer[3].sprite.x, 129.0f);
  for (const DrawCommand& c : layer) {
    EXPECT_EQ(c.sprite.blendMode, 2);
    EXPECT_EQ(c.sprite.alpha, 251);
    EXPECT_EQ(c.sprite.scaleX, 1.0f);
  }
  world.Move();
  // The blend mode started at 1, was 2 after the first move and is back at 1 after the second.
  EXPECT_EQ(rate->params.blendMode, 1);
  // Two moves are done, so these make 64; the next is the sixty-fifth, which ends it just as it
  // ends the score.
  for (int i = 0; i < 62; ++i) world.Move();
  EXPECT_EQ(rate->dead, 0);
  world.Move();
  EXPECT_EQ(rate->dead, 1);
}

// Gives the fields distinct values, so that two mixed up in drawing would show.
WordLine Line(const char* text, int32_t pitch) {
  WordLine line;
  line.x = 40.0f;
  line.y = 300.0f;
  line.glyphBase = 100;
  line.textureSlot = 4;
  line.scaleX = 0.5f;
  line.scaleY = 0.75f;
  line.layer = 5;
  line.blendMode = 6;
  line.alpha = 200;
  line.color = 0x123456;
  // strncpy fills the rest of the field with NULs, but adds none when the text takes up the whole
  // field.
  std::strncpy(line.text, text, sizeof(line.text));
  line.pitch = pitch;
  return line;
}

TEST(FloatingWord, BlanksKeepTheirPlaceAndGlyphsCountFromTheDigitZero) {
  HudWorld world;
  auto* word = world.Add(new CFloatingWordTask(Line("AB  C1234", 12)), PRI_TEXT);
  world.Move();
  EXPECT_EQ(word->line.frameCounter, 1);
  world.Draw();
  // A glyph is glyphBase plus the character's distance from '0': 'A' is 100 + 65 - 48 = 117 and
  // '1' is 101. The two blanks add no command.
  ASSERT_EQ(world.Rects(5), (std::vector<int32_t>{117, 118, 119, 101, 102, 103, 104}));
  // Places are the index in the string times the pitch of 12: 'C' is at index 4, so 48, even
  // though it is the third glyph drawn.
  const float offsets[] = {0, 12, 48, 60, 72, 84, 96};
  const auto& layer = world.Layer(5);
  for (size_t i = 0; i < layer.size(); ++i) {
    EXPECT_EQ(layer[i].sprite.x, 40.0f + offsets[i]) << i;
    EXPECT_EQ(layer[i].sprite.y, 300.0f);
    EXPECT_EQ(layer[i].sprite.scaleX, 0.5f);
    EXPECT_EQ(layer[i].sprite.scaleY, 0.75f);
    EXPECT_EQ(layer[i].sprite.blendMode, 6);
    EXPECT_EQ(layer[i].sprite.alpha, 200);
    EXPECT_EQ(layer[i].sprite.color, 0x123456u);
    EXPECT_EQ(layer[i].sprite.z, 1.0f);
  }
}

TEST(FloatingWord, ALineWithoutItsNulEndsWithTheRecord) {
  HudWorld world;
  WordLine line = Line("", 1);
  // Overwrites the NULs that Line left, so only the size of the field can end the drawing, after
  // 256 glyphs.
  std::memset(line.text, '0', sizeof(line.text));
  world.Add(new CFloatingWordTask(line), PRI_TEXT);
  world.Draw();
  EXPECT_EQ(world.Layer(5).size(), 256u);
}

}  // namespace
