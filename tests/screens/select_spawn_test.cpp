// The screens' spawn factory: a plain character whatever the definition's kind, the layer by the
// kind argument with kinds beyond 8 on PRI_SCREEN, no draw offsets, an optional parent.
#include <gtest/gtest.h>

#include <typeinfo>

#include "core/Priorities.h"
#include "screens/SpawnMenuCharacter.h"
#include "tests/screens/select_world.h"
#include "tools/lib/CharAsm.h"

namespace {

// Definition i has kind i (0 to 12); its one type has draw offsets and a speed of its own.
std::string KindCharacters() {
  std::string text;
  for (int kind = 0; kind <= 12; ++kind)
    text += "def " + std::to_string(kind) + " k" + std::to_string(kind) +
            " speed=2.5 kind=" + std::to_string(kind) + " init=@h initial=@t\n";
  text += "type t off=5,6 size=8,8 script=@h\nh:\n  Halt\n";
  return text;
}

class MenuCharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(AssembleCharacterDataImage(KindCharacters(), &image, &error)) << error;
    ASSERT_TRUE(data.Parse(std::span<const uint8_t>(image.data(), image.size())));
    args.controller = &controller;
    args.charData = &data;
    args.status = &status;
  }

  CTaskController controller;
  CCharacterData data;
  GameStatus status;
  FrameArgs args;
};

TEST_F(MenuCharacterTest, LayerByKindAndAlwaysAPlainCharacter) {
  const int32_t layers[] = {PRI_ENEMY,     PRI_PLAYER, PRI_ENEMY_SHOT, PRI_PLAYER_SHOT, PRI_SCREEN,
                            PRI_PLAYER_SHOT, PRI_CANCELLER, PRI_ITEM,   PRI_ITEM,       PRI_SCREEN,
                            PRI_SCREEN,    PRI_SCREEN, PRI_SCREEN};
  for (int32_t kind = 0; kind <= 12; ++kind) {
    EXPECT_EQ(MenuCharacterPriority(kind), layers[kind]) << kind;
    // The definition's kind when the argument is negative; the class is always the plain one.
    CCharTask* byDefinition = SpawnMenuCharacter(&args, static_cast<uint16_t>(kind), 1, 2, 0, 0.0f, -1, 0.0f, nullptr);
    EXPECT_EQ(byDefinition->priority, layers[kind]) << kind;
    EXPECT_EQ(typeid(*byDefinition), typeid(CCharTask)) << kind;
    CCharTask* byArgument = SpawnMenuCharacter(&args, 7, 1, 2, 0, 0.0f, kind, 0.0f, nullptr);
    EXPECT_EQ(byArgument->priority, layers[kind]) << kind;
  }
  EXPECT_EQ(MenuCharacterPriority(-2), PRI_SCREEN);
  EXPECT_EQ(MenuCharacterPriority(100), PRI_SCREEN);
}

TEST_F(MenuCharacterTest, PlacedWithoutDrawOffsetsRelativeToAParentCharacter) {
  CCharTask* panel = SpawnMenuCharacter(&args, 4, 900, 160, 0, 0.0f, 4, 0.0f, nullptr);
  EXPECT_FALSE(panel->parent.IsSet());
  EXPECT_EQ(panel->state.sprite.offsetX, 0.0f);
  EXPECT_EQ(panel->state.sprite.offsetY, 0.0f);
  EXPECT_EQ(panel->state.speed, 0.0f);
  // Definition kind 11 keeps its parent here, unlike the stage's factory.
  CCharTask* piece = SpawnMenuCharacter(&args, 11, -180, -60, 1024, 3.0f, 3, -1.0f, panel);
  EXPECT_EQ(piece->parent.Get(), panel);
  EXPECT_EQ(piece->state.sprite.x, 720.0f);
  EXPECT_EQ(piece->state.sprite.y, 100.0f);
  EXPECT_EQ(piece->state.sprite.rotZ, 3.0f);
  EXPECT_EQ(piece->state.direction, 1024);
  EXPECT_EQ(piece->state.speed, 2.5f);
  EXPECT_EQ(piece->priority, PRI_PLAYER_SHOT);
  // Inserted behind the tasks of equal priority.
  CCharTask* second = SpawnMenuCharacter(&args, 0, 0, 0, 0, 0.0f, 3, 0.0f, nullptr);
  EXPECT_EQ(controller.tasks.back(), second);
}

}  // namespace
