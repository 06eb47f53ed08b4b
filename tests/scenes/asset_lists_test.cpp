// The load commands of each scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msgbox/MessageBox.h"
#include "scenes/GameStatus.h"
#include "scenes/SceneAssetLists.h"
#include "tests/support/TempDir.h"

namespace {

// "T17 title00.png title00.rct" for each command; every pack must be "pak".
std::vector<std::string> Commands(int16_t scene, int32_t stage = 0, int32_t character = 0, int32_t familiar = 0) {
  GameStatus status;
  status.scene = scene;
  status.stageIndex = stage;
  status.character = character;
  status.familiar = familiar;
  LoadList list;
  AppendSceneAssets(list, status);
  std::vector<std::string> out;
  for (const auto& c : list) {
    EXPECT_EQ(c->pack, "pak");
    // The kind picks its letter by position: 0 gives T, 1 X, 2 C and 3 S. Kind 4 would give no
    // letter, and a negative or larger kind makes substr throw.
    std::string line = std::string("TXCS").substr(static_cast<size_t>(c->kind), 1);
    // Only kinds 0 and 1 show their slot, so for C and S commands no case here checks the slot
    // number.
    if (c->kind <= 1) line += std::to_string(c->slot);
    line += " " + c->file;
    if (!c->rect.empty()) line += " " + c->rect;
    out.push_back(line);
  }
  return out;
}

// `from` must not exceed the list's size, or the range starts past its end. The callers pass the
// number of commands the familiar and the character put in front: 4 or 3.
std::vector<std::string> Tail(const std::vector<std::string>& list, size_t from) {
  return std::vector<std::string>(list.begin() + static_cast<long>(from), list.end());
}

TEST(SceneAssetLists, MenuScenes) {
  EXPECT_EQ(Commands(2),
            (std::vector<std::string>{"T17 title00.png title00.rct", "T29 title01.png title01.rct", "C title.bin"}));
  // The order counts as well, since whole vectors are compared. The four character pictures T20 to
  // T23 share one rectangle file, and scenes 4 and 5 share the whole list.
  const std::vector<std::string> select{"X0 chsel_x1.x",
                                        "X2 chsel_x0.x",
                                        "C cselect.bin",
                                        "T19 chrsel_g.png chrsel_g.rct",
                                        "T20 chse_sora.png chse_sora.rct",
                                        "T21 chse_yun.png chse_sora.rct",
                                        "T22 chse_ari.png chse_sora.rct",
                                        "T23 chse_the.png chse_sora.rct"};
  EXPECT_EQ(Commands(4), select);
  EXPECT_EQ(Commands(5), select);
  EXPECT_EQ(Commands(6),
            (std::vector<std::string>{"X0 stsel_x1.x", "X2 stsel_x0.x", "C sselect.bin", "T19 stsel_g.png stsel_g.rct",
                                      "T20 stsel_1.png stsel_1.rct", "T21 stsel_2.png stsel_1.rct"}));
  // A scene without assets gives an empty list and no error, and so does a number that is no scene
  // at all, such as -2.
  for (int16_t empty : {0, 1, 3, 8, 15, 17, 31, 33, -2}) EXPECT_TRUE(Commands(empty).empty()) << empty;
}

TEST(SceneAssetLists, EndingPictureByCharacter) {
  // Characters 0 to 3 have a picture each; 4 and -1 lie outside and get character 0's. The rest of
  // the list is the same for all.
  const std::pair<int32_t, const char*> cases[] = {{0, "end_sora.png"},  {1, "end_yunna.png"}, {2, "end_arisa.png"},
                                                   {3, "end_theta.png"}, {4, "end_sora.png"},  {-1, "end_sora.png"}};
  for (auto [character, picture] : cases)
    EXPECT_EQ(Commands(7, 0, character), (std::vector<std::string>{std::string("T17 ") + picture + " end_kyotu.rct",
                                                                   "T4 system00.png system00.rct", "C ending.bin"}))
        << character;
}

TEST(SceneAssetLists, StageGroupsByFamiliarCharacterAndStage) {
  // Familiar 1 and character 1 put four commands before the stage group.
  const std::vector<std::string> stage0 = Commands(16, 0, 1, 1);
  // T3 is the familiar's sheet and comes first; T0, T5 and T12 belong to the character.
  EXPECT_EQ(std::vector<std::string>(stage0.begin(), stage0.begin() + 4),
            (std::vector<std::string>{"T3 f01_val.png f01_val.rct", "T0 yunna0.png yunna0.rct",
                                      "T5 yun0_bo.png yun0_bo.rct", "T12 stx_tlk_y.png stx_tlk_s.rct"}));
  EXPECT_EQ(Tail(stage0, 4),
            (std::vector<std::string>{
                "T4 system00.png system00.rct", "T6 st1_ene0.png st1_ene0.rct", "T16 st1_titl.png st1_titl.rct",
                "T13 st1_bo0.png st1_bo0.rct", "T27 st1_tlk_b.png stx_tlk_b.rct", "T25 s_clear0.png s_clear0.rct",
                "T26 s_clear1.png s_clear1.rct", "X0 st1_glb0.x", "X1 st1_glb1.x", "X2 st1_glb2.x", "C stage01.bin",
                "X3 Lensflare00.x", "T7 lensf0.png lensf0.rct", "S stage01.stg"}));

  // Familiar 3 loads no sheet; character 3 has character 2's sheets with its own talk picture.
  const std::vector<std::string> stage3 = Commands(16, 3, 3, 3);
  EXPECT_EQ(std::vector<std::string>(stage3.begin(), stage3.begin() + 3),
            (std::vector<std::string>{"T0 arisa0.png arisa0.rct", "T5 arisa0_bo.png arisa0_bo.rct",
                                      "T12 stx_tlk_t.png stx_tlk_s.rct"}));
  // Stage index 3 loads the files numbered 4. Slot and file number need not agree: X2 takes
  // st4_glb1.x, X1 is not loaded, and X6 holds an extra mesh. Several pictures use the rectangles
  // of stage index 0.
  EXPECT_EQ(Tail(stage3, 3),
            (std::vector<std::string>{
                "T4 system00.png system00.rct", "T6 st4_ene0.png st4_ene0.rct", "T16 st4_titl.png st1_titl.rct",
                "T13 st4_bo0.png st1_bo0.rct", "T27 st4_tlk_b.png stx_tlk_b.rct", "T28 st1_tlk_b.png stx_tlk_b.rct",
                "T25 s_clear0.png s_clear0.rct", "T26 s_clear1.png s_clear1.rct", "X0 st4_glb0.x", "X6 manawood.x",
                "X2 st4_glb1.x", "C stage04.bin", "X3 Lensflare00.x", "T7 lensf0.png lensf0.rct", "S stage04.stg"}));

  const std::vector<std::string> stage5 = Commands(16, 5, 3, 3);
  // X3 takes another lens flare mesh here than at stage indexes 0 and 3, while T7 keeps the same
  // picture.
  EXPECT_EQ(Tail(stage5, 3),
            (std::vector<std::string>{
                "T4 system00.png system00.rct", "T6 st6_ene0.png st6_ene0.rct", "T16 st6_titl.png st1_titl.rct",
                "T13 st6_bo0.png st1_bo0.rct", "T27 st6_tlk_b.png stx_tlk_b.rct", "T28 st6_tlk_b2.png stx_tlk_b.rct",
                "T25 s_clear0.png s_clear0.rct", "T26 s_clear1.png s_clear1.rct", "X0 st6_glb0.x", "X6 st6_daiza.x",
                "C stage06.bin", "X3 Lensflare01.x", "T7 lensf0.png lensf0.rct", "S stage06.stg"}));

  // Stage-group sizes by stage: 14, 16, 15, 15, 14, 14; the demo loads exactly the stage's lists.
  const size_t sizes[] = {14, 16, 15, 15, 14, 14};
  for (int32_t stage = 0; stage < 6; ++stage) {
    // Character 9 and familiar 9 do not exist and add no commands, so the size is that of the
    // stage group alone.
    EXPECT_EQ(Commands(16, stage, 9, 9).size(), sizes[stage]) << stage;
    EXPECT_EQ(Commands(32, stage, 2, 0), Commands(16, stage, 2, 0)) << stage;
  }
  // With nothing in front, the index counts from the start of the stage group: 12 is the
  // thirteenth command of stage index 2's fifteen.
  EXPECT_EQ(Commands(16, 2, 9, 9)[12], "X3 moon0.x");
  EXPECT_EQ(Commands(16, 1, 9, 9)[7], "X0 st2_glb1.x");
}

TEST(SceneAssetListsDeathTest, StageIndexOutsideTheStagesEndsTheProgram) {
  q7test::ScopedTempDir dir;
  // 6 is the first index past the six stages and -1 lies just below them. 0x10000 has only zeros
  // in its low 16 bits, so a check on an index cut to 16 bits would take it for stage 0.
  for (int16_t scene : {16, 32})
    for (int32_t stage : {6, -1, 0x10000}) {
      SCOPED_TRACE(testing::Message() << scene << " " << stage);
      // The statement runs in a child process, so the record mode set there does not touch this
      // one. The child must end itself with code 255 and name the index on its standard error; if
      // Commands returns, the case fails.
      EXPECT_EXIT(
          {
            plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
            Commands(scene, stage, 0, 2);
          },
          ::testing::ExitedWithCode(255), "StageIndex");
    }
  // The folder is made before the children run and outlives them, so the log can be read here
  // after they have ended.
  EXPECT_NE(q7test::ReadFile(dir.File("KST2.LOG")).find("ゲームデータの範囲外を参照しました StageIndex 6"),
            std::string::npos);
}

}  // namespace
