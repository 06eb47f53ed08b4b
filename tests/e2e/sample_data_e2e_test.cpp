// The sample data set in the game folder: every file that a scene loads is there and reads back
// through the game's own readers, with the rectangles, character ids, kinds, labels and timeline
// records the game's code relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphics/CTextureBase.h"
#include "platform/clock/Clock.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/XFile.h"
#include "platform/text/Text.h"
#include "scenes/GameStatus.h"
#include "scenes/SceneAssetLists.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/CStageData.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tools/lib/CharAsmOpcodes.h"

namespace {

std::string GameFile(const std::string& name) { return q7test::ReadFile(std::string(Q7_GAME_DIR) + "/" + name); }

std::vector<plat::RECT> Rects(const std::string& name) {
  const std::string bytes = GameFile(name);
  return ParseRectList(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The texture commands of a scene: slot, picture, rect file.
struct TextureLoad {
  int slot;
  std::string png;
  std::string rct;
};

// Everything a scene loads: textures, meshes, character data and the stage timeline.
struct SceneFiles {
  std::string name;
  std::vector<TextureLoad> textures;
  std::vector<std::string> meshes;
  std::string bin;
  std::string stg;
  // Slots the scene leaves unloaded because their characters are never made in it.
  std::set<int> unused = {};
};

std::vector<SceneFiles> Scenes() {
  std::vector<SceneFiles> scenes = {
      {"title", {{17, "title00.png", "title00.rct"}, {29, "title01.png", "title01.rct"}}, {}, "title.bin", ""},
      {"character select",
       {{19, "chrsel_g.png", "chrsel_g.rct"},
        {20, "chse_sora.png", "chse_sora.rct"},
        {21, "chse_yun.png", "chse_sora.rct"},
        {22, "chse_ari.png", "chse_sora.rct"},
        {23, "chse_the.png", "chse_sora.rct"}},
       {"chsel_x1.x", "chsel_x0.x"},
       "cselect.bin",
       ""},
      {"stage select",
       {{19, "stsel_g.png", "stsel_g.rct"}, {20, "stsel_1.png", "stsel_1.rct"}, {21, "stsel_2.png", "stsel_1.rct"}},
       {"stsel_x1.x", "stsel_x0.x"},
       "sselect.bin",
       ""},
  };
  for (const char* picture : {"end_sora.png", "end_yunna.png", "end_arisa.png", "end_theta.png"})
    scenes.push_back({std::string("ending ") + picture,
                      {{17, picture, "end_kyotu.rct"}, {4, "system00.png", "system00.rct"}},
                      {},
                      "ending.bin",
                      ""});
  return scenes;
}

// The stage scene's lists for a stage, character and familiar.
SceneFiles StageScene(int stage, int character, int familiar) {
  const std::string n = std::to_string(stage + 1);
  SceneFiles scene{"stage " + n + " character " + std::to_string(character) + " familiar " + std::to_string(familiar),
                   {},
                   {},
                   "stage0" + n + ".bin",
                   "stage0" + n + ".stg"};
  const char* familiars[] = {"f00_wisp", "f01_val", "f02_dry"};
  if (familiar < 3) {
    scene.textures.push_back({3, std::string(familiars[familiar]) + ".png", std::string(familiars[familiar]) + ".rct"});
  } else {
    scene.unused.insert(3);  // no familiars with familiar 3
  }
  const char* sheets[][3] = {{"sora0", "sora0_bo", "stx_tlk_s"},
                             {"yunna0", "yun0_bo", "stx_tlk_y"},
                             {"arisa0", "arisa0_bo", "stx_tlk_a"},
                             {"arisa0", "arisa0_bo", "stx_tlk_t"}};
  scene.textures.push_back({0, std::string(sheets[character][0]) + ".png", std::string(sheets[character][0]) + ".rct"});
  scene.textures.push_back({5, std::string(sheets[character][1]) + ".png", std::string(sheets[character][1]) + ".rct"});
  scene.textures.push_back({12, std::string(sheets[character][2]) + ".png", "stx_tlk_s.rct"});
  scene.textures.push_back({4, "system00.png", "system00.rct"});
  scene.textures.push_back({6, "st" + n + "_ene0.png", "st" + n + "_ene0.rct"});
  scene.textures.push_back({16, "st" + n + "_titl.png", "st1_titl.rct"});
  scene.textures.push_back({13, "st" + n + "_bo0.png", "st1_bo0.rct"});
  scene.textures.push_back({27, "st" + n + "_tlk_b.png", "stx_tlk_b.rct"});
  const char* second[] = {"", "", "", "st1_tlk_b.png", "st6_tlk_b.png", "st6_tlk_b2.png"};
  if (stage >= 3) scene.textures.push_back({28, second[stage], "stx_tlk_b.rct"});
  scene.textures.push_back({25, "s_clear0.png", "s_clear0.rct"});
  scene.textures.push_back({26, "s_clear1.png", "s_clear1.rct"});
  scene.textures.push_back({7, "lensf0.png", "lensf0.rct"});
  const std::vector<std::vector<std::string>> meshes = {
      {"st1_glb0.x", "st1_glb1.x", "st1_glb2.x", "Lensflare00.x"},
      {"st2_glb1.x", "st2_city.x", "st2_glb0.x", "st2_glb2.x", "st2_glb3.x", "Lensflare00.x"},
      {"st3_glb0.x", "st3_glb2.x", "st3_glb3.x", "st3_glb1.x", "moon0.x"},
      {"st4_glb0.x", "manawood.x", "st4_glb1.x", "Lensflare00.x"},
      {"st5_glb0.x", "st5_bg1.x", "Lensflare00.x"},
      {"st6_glb0.x", "st6_daiza.x", "Lensflare01.x"}};
  scene.meshes = meshes[static_cast<size_t>(stage)];
  return scene;
}

// Rect files and the records the code reads from them.
const std::map<std::string, size_t> MIN_RECTS = {
    {"system00.rct", 405}, {"title01.rct", 143},  {"f00_wisp.rct", 32}, {"f01_val.rct", 32},
    {"f02_dry.rct", 32},   {"sora0_bo.rct", 3},   {"yun0_bo.rct", 3},   {"arisa0_bo.rct", 3},
    {"stx_tlk_s.rct", 2},  {"stx_tlk_b.rct", 2},  {"s_clear0.rct", 5},  {"s_clear1.rct", 5},
    {"loading.rct", 3},    {"lensf0.rct", 10},
};

class SampleDataTest : public ::testing::Test {
 public:
  // Loads the character data of a scene; false (with a failure) when it does not parse.
  static bool LoadBin(const std::string& name, CCharacterData& data) {
    const std::string bytes = GameFile(name);
    EXPECT_FALSE(bytes.empty()) << name;
    const bool ok = data.Parse(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(ok) << name;
    return ok;
  }

  // Every index the data can reach lies inside its table, every block ends, and every sprite of a
  // shown type lies inside the rect list of its definition's texture slot.
  static void ExpectConsistent(const std::string& name, const CCharacterData& data,
                               const std::map<int, size_t>& rectsBySlot, const std::set<int>& unused) {
    const auto types = static_cast<int32_t>(data.types.size());
    const auto code = static_cast<int32_t>(data.instructions.size());
    for (size_t id = 0; id < data.definitions.size(); ++id) {
      const CharDefinition& d = data.definitions[id];
      if (d.typeCount == 0 && d.initEntry == 0 && d.initialType == 0) continue;  // a placeholder, never made
      if (unused.count(d.textureSlot)) continue;
      SCOPED_TRACE(name + " id " + std::to_string(id));
      ASSERT_GE(d.initEntry, 0);
      ASSERT_LT(d.initEntry, code);
      EXPECT_GE(d.firstType, 0);
      EXPECT_LE(d.firstType + d.typeCount, types);
      EXPECT_GE(d.initialType, d.firstType);
      EXPECT_LT(d.initialType, d.firstType + d.typeCount);
      EXPECT_LT(d.deathSpawn, static_cast<int32_t>(data.definitions.size()));
      EXPECT_LE(d.textureSlot, 29);
      EXPECT_LE(d.drawLayer, 7);
      // The init block reaches a Halt without leaving the table.
      int32_t pc = d.initEntry;
      for (int steps = 0; steps < 1000 && data.instructions[static_cast<size_t>(pc)].opcode != 0; ++steps) {
        ASSERT_LT(++pc, code);
      }
      EXPECT_EQ(data.instructions[static_cast<size_t>(pc)].opcode, 0u);
      const auto slot = rectsBySlot.find(d.textureSlot);
      for (int32_t t = d.firstType; t < d.firstType + d.typeCount && t < types; ++t) {
        const CharType& type = data.types[static_cast<size_t>(t)];
        EXPECT_GE(type.scriptEntry, 0);
        EXPECT_LT(type.scriptEntry, code);
        EXPECT_GE(type.frameCount, 1);
        EXPECT_LE(type.frameCount, 32);
        if (type.flags & 0x01) continue;  // hidden: draws nothing
        ASSERT_NE(slot, rectsBySlot.end()) << "texture slot " << d.textureSlot << " not loaded by the scene";
        for (int f = 0; f < type.frameCount; ++f) {
          // Rect 0 of the movie texture is the small movie; every other sheet's rect 0 is unused.
          EXPECT_GT(type.sprites[f], d.textureSlot == 1 ? -1 : 0) << "type " << t;
          EXPECT_LT(type.sprites[f], slot->second) << "type " << t;
        }
      }
    }
    for (int32_t pc = 0; pc < code; ++pc) {
      const ScriptInstruction& insn = data.instructions[static_cast<size_t>(pc)];
      const CharAsmOpcode* op = FindCharAsmOpcode(insn.opcode);
      ASSERT_NE(op, nullptr) << name << " pc " << pc;
      for (size_t i = 0; op->operands[i]; ++i) {
        if (op->operands[i] != 'T') continue;
        EXPECT_GE(insn.op[i], 0) << name << " pc " << pc;
        EXPECT_LT(insn.op[i], code) << name << " pc " << pc;
      }
    }
  }

  // The first type of the definition with this label, or -1.
  static int32_t TypeWithLabel(const CCharacterData& data, uint32_t id, int32_t label) {
    const CharDefinition& d = data.definitions.at(id);
    for (int32_t t = d.firstType; t < d.firstType + d.typeCount; ++t)
      if (data.types.at(static_cast<size_t>(t)).label == label) return t;
    return -1;
  }

  static void ExpectKind(const CCharacterData& data, std::initializer_list<uint32_t> ids, uint16_t kind) {
    for (uint32_t id : ids) {
      ASSERT_LT(id, data.definitions.size()) << "id " << id;
      EXPECT_EQ(data.definitions[id].kind, kind) << "id " << id;
    }
  }

  // Whether the instructions from pc on (until a Halt or 50 steps) hold the opcode with op0.
  static bool Runs(const CCharacterData& data, int32_t pc, uint32_t opcode, int32_t op0) {
    for (int steps = 0; steps < 50 && pc < static_cast<int32_t>(data.instructions.size()); ++steps, ++pc) {
      const ScriptInstruction& insn = data.instructions[static_cast<size_t>(pc)];
      if (insn.opcode == opcode && insn.op[0] == op0) return true;
      if (insn.opcode == 0) return false;
    }
    return false;
  }
};

// Every file of the scene decodes, its rects fit its picture and the character data fit the scene's
// rect lists.
void ExpectSceneLoads(const SceneFiles& scene) {
  {
    SCOPED_TRACE(scene.name);
    std::map<int, size_t> rectsBySlot;
    for (const TextureLoad& load : scene.textures) {
      const std::string png = GameFile(load.png);
      plat::gfx::DecodedImage image;
      ASSERT_TRUE(plat::gfx::DecodeImage(png.data(), png.size(), image)) << load.png;
      EXPECT_EQ(image.width & (image.width - 1), 0u) << load.png;
      EXPECT_EQ(image.height & (image.height - 1), 0u) << load.png;
      const std::vector<plat::RECT> rects = Rects(load.rct);
      ASSERT_FALSE(rects.empty()) << load.rct;
      for (const plat::RECT& r : rects) {
        EXPECT_LE(r.right, static_cast<int32_t>(image.width)) << load.png;
        EXPECT_LE(r.bottom, static_cast<int32_t>(image.height)) << load.png;
      }
      if (const auto min = MIN_RECTS.find(load.rct); min != MIN_RECTS.end()) {
        EXPECT_GE(rects.size(), min->second) << load.rct;
      }
      rectsBySlot[load.slot] = rects.size();
    }
    rectsBySlot[1] = 3;  // the movie texture: sprite 0 a small movie, 2 a full-screen one
    for (const std::string& mesh : scene.meshes) {
      plat::gfx::MeshData data;
      ASSERT_TRUE(plat::gfx::ParseXFile(GameFile(mesh), data)) << mesh;
      EXPECT_FALSE(data.indices.empty()) << mesh;
      for (const plat::gfx::MeshMaterial& material : data.materials) {
        if (!material.hasTexture) continue;
        const std::string picture = GameFile(material.texture);
        plat::gfx::DecodedImage image;
        EXPECT_TRUE(plat::gfx::DecodeImage(picture.data(), picture.size(), image)) << mesh << ": " << material.texture;
      }
    }
    CCharacterData data;
    if (SampleDataTest::LoadBin(scene.bin, data)) SampleDataTest::ExpectConsistent(scene.bin, data, rectsBySlot, scene.unused);
    if (!scene.stg.empty()) {
      const std::string bytes = GameFile(scene.stg);
      CStageData stage;
      EXPECT_TRUE(stage.Parse(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
    }
  }
}

TEST_F(SampleDataTest, EveryFileOfTheMenuScenesLoadsWithItsRectangles) {
  for (const SceneFiles& scene : Scenes()) ExpectSceneLoads(scene);
}

TEST_F(SampleDataTest, EveryFileOfEveryStageLoadsForEveryCharacterAndFamiliar) {
  std::vector<SceneFiles> scenes = Scenes();
  for (int stage = 0; stage < 6; ++stage)
    for (int character = 0; character < 4; ++character)
      for (int familiar = 0; familiar < 4; ++familiar) scenes.push_back(StageScene(stage, character, familiar));
  // The lists name 128 distinct files; with the loading picture and its rects, 130.
  std::set<std::string> names = {"loading.png", "loading.rct"};
  for (const SceneFiles& scene : scenes) {
    for (const TextureLoad& load : scene.textures) names.insert({load.png, load.rct});
    names.insert(scene.meshes.begin(), scene.meshes.end());
    names.insert(scene.bin);
    if (!scene.stg.empty()) names.insert(scene.stg);
  }
  EXPECT_EQ(names.size(), 130u);
  for (const std::string& name : names) EXPECT_TRUE(std::filesystem::exists(std::string(Q7_GAME_DIR) + "/" + name)) << name;
  for (size_t i = Scenes().size(); i < scenes.size(); ++i) ExpectSceneLoads(scenes[i]);
}

// The game's own lists, for every scene and every character, familiar and stage a list depends on.
TEST_F(SampleDataTest, EveryFileTheGamesListsNameIsInTheGameFolder) {
  std::set<std::string> named;
  for (int16_t scene : {2, 4, 5, 6, 7, 16, 32}) {
    for (int32_t character = 0; character < 4; ++character) {
      for (int32_t familiar = 0; familiar < 4; ++familiar) {
        for (int32_t stage = 0; stage < 6; ++stage) {
          GameStatus status;
          status.scene = scene;
          status.character = character;
          status.familiar = familiar;
          status.stageIndex = stage;
          LoadList list;
          AppendSceneAssets(list, status);
          for (const auto& load : list) {
            named.insert(load->file);
            if (!load->rect.empty()) named.insert(load->rect);
          }
        }
      }
    }
  }
  EXPECT_EQ(named.size(), 128u);  // with the loading picture and its rects, the set's 130 names
  for (const std::string& name : named) EXPECT_TRUE(std::filesystem::exists(std::string(Q7_GAME_DIR) + "/" + name)) << name;
}

TEST_F(SampleDataTest, TitleHoldsItsMenuPicturesAndTheMovieStarter) {
  CCharacterData data;
  ASSERT_TRUE(LoadBin("title.bin", data));
  EXPECT_GE(data.definitions.size(), 89u);
  ExpectKind(data, {84, 0, 15}, 2);
  ExpectKind(data, {1, 2, 3, 9, 6, 12, 7, 13, 8, 14, 16, 17, 20, 21, 22, 75, 63, 76, 77, 80, 83}, 0);
  for (uint32_t id = 23; id <= 74; ++id) ExpectKind(data, {id}, 0);
  ExpectKind(data, {87, 88}, 0);
  for (uint32_t id : {16, 17, 20, 21, 22}) EXPECT_GT(data.definitions[id].speed, 0.0f) << id;
  // 85 opens the opening movie (index 14) and, once it has loaded (a start before that does
  // nothing), plays it in a loop: a movie that ends without being stopped would keep the main loop
  // from drawing.
  const CharDefinition& movie = data.definitions[85];
  EXPECT_TRUE(Runs(data, movie.initEntry, 82, 14));
  const int32_t script = data.types[static_cast<size_t>(movie.initialType)].scriptEntry;
  EXPECT_EQ(data.instructions[static_cast<size_t>(script)].opcode, 12u);
  EXPECT_TRUE(Runs(data, script, 83, 1));
}

TEST_F(SampleDataTest, SelectScreensAndEndingHoldTheirIdsAndLabels) {
  CCharacterData select;
  ASSERT_TRUE(LoadBin("cselect.bin", select));
  EXPECT_GE(select.definitions.size(), 50u);
  for (uint32_t id : {0, 5, 2, 13, 3, 4, 41, 42, 43, 44, 36, 7, 8, 9, 6, 14, 15, 16, 11, 33, 34, 35, 21, 45, 46, 26,
                      29, 28, 30, 25, 37, 38, 39, 40, 47, 48, 49})
    EXPECT_GT(select.definitions[id].typeCount, 0) << id;
  EXPECT_GE(TypeWithLabel(select, 36, 32), 0);
  EXPECT_GE(TypeWithLabel(select, 36, 33), 0);
  for (uint32_t id : {6, 7, 8, 9, 14, 15, 21}) {
    const int32_t hide = TypeWithLabel(select, id, 34);
    ASSERT_GE(hide, 0) << id;
    EXPECT_TRUE(select.types[static_cast<size_t>(hide)].flags & 0x01) << id;
  }

  CCharacterData stages;
  ASSERT_TRUE(LoadBin("sselect.bin", stages));
  EXPECT_GE(stages.definitions.size(), 24u);
  for (uint32_t id : {0, 1, 2, 23, 8, 9, 10, 11, 17, 18, 19, 20, 21, 22, 3, 6, 12, 13, 14, 15, 16, 5})
    EXPECT_GT(stages.definitions[id].typeCount, 0) << id;

  CCharacterData ending;
  ASSERT_TRUE(LoadBin("ending.bin", ending));
  ASSERT_GE(ending.definitions.size(), 2u);
  // Both stay when the ending clears the shot layers, and the words below the screen survive it.
  for (uint32_t id : {0, 1}) {
    EXPECT_NE(ending.definitions[id].kind, 2) << id;
    EXPECT_NE(ending.definitions[id].kind, 3) << id;
  }
  EXPECT_TRUE(ending.types[static_cast<size_t>(ending.definitions[0].initialType)].flags & 0x08);
}

// Whether the script from pc on, following jumps and type switches for up to 200 steps, runs the
// opcode.
bool Reaches(const CCharacterData& data, int32_t pc, uint32_t opcode) {
  for (int steps = 0; steps < 200; ++steps) {
    const ScriptInstruction& insn = data.instructions.at(static_cast<size_t>(pc));
    if (insn.opcode == opcode) return true;
    if (insn.opcode == 0) return false;
    if (insn.opcode == 1) {
      pc = insn.op[0];
    } else if (insn.opcode == 50) {
      pc = data.types.at(static_cast<size_t>(insn.op[0])).scriptEntry;
    } else {
      ++pc;
    }
  }
  return false;
}

// Each portrait and familiar picture opens its own preview when the cursor shows it and plays it
// in a loop (a movie that ends without being stopped keeps the main loop from drawing); the panel
// carries the screen that shows the movie texture.
TEST_F(SampleDataTest, CharacterSelectPlaysThePreviewOfWhatTheCursorShows) {
  CCharacterData select;
  ASSERT_TRUE(LoadBin("cselect.bin", select));
  const uint32_t pieces[] = {6, 14, 15, 16, 37, 38, 39, 40};
  for (int32_t movie = 0; movie < 8; ++movie) {
    const CharDefinition& d = select.definitions[pieces[movie]];
    EXPECT_TRUE(Runs(select, d.initEntry, 82, movie)) << pieces[movie];
    EXPECT_TRUE(Reaches(select, select.types[static_cast<size_t>(d.initialType)].scriptEntry, 83)) << pieces[movie];
  }
  for (const ScriptInstruction& insn : select.instructions) {
    if (insn.opcode == 83) {
      EXPECT_EQ(insn.op[0], 1);
    }
  }
  const CharDefinition& panel = select.definitions[36];
  int32_t screen = -1;
  for (int32_t pc = select.types[static_cast<size_t>(panel.initialType)].scriptEntry;
       select.instructions.at(static_cast<size_t>(pc)).opcode != 0; ++pc)
    if (select.instructions[static_cast<size_t>(pc)].opcode == 47) screen = select.instructions[static_cast<size_t>(pc)].op[0];
  ASSERT_GE(screen, 0);
  EXPECT_EQ(select.definitions.at(static_cast<size_t>(screen)).textureSlot, 1);
}

TEST_F(SampleDataTest, StagesHoldPlayersFamiliarsGemsAndWhatTheirTimelinesSpawn) {
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE("stage " + std::to_string(n));
    CCharacterData data;
    ASSERT_TRUE(LoadBin("stage0" + std::to_string(n) + ".bin", data));
    ASSERT_GE(data.definitions.size(), 88u);
    for (uint32_t player : {0, 48, 59}) {
      SCOPED_TRACE("player " + std::to_string(player));
      ExpectKind(data, {player}, 1);
      for (int32_t label : {1, 2, 3}) {
        const int32_t t = TypeWithLabel(data, player, label);
        ASSERT_GE(t, 0) << label;
        EXPECT_EQ(data.types[static_cast<size_t>(t)].collisionType, 1) << label;
        EXPECT_TRUE(Reaches(data, data.types[static_cast<size_t>(t)].scriptEntry, 128)) << label;
      }
      for (int32_t label : {4, 5, 6, 7, 8, 9, 14}) {
        const int32_t t = TypeWithLabel(data, player, label);
        ASSERT_GE(t, 0) << label;
        EXPECT_TRUE(Reaches(data, data.types[static_cast<size_t>(t)].scriptEntry, 128)) << label;
      }
      const int32_t death = TypeWithLabel(data, player, 10);
      ASSERT_GE(death, 0);
      EXPECT_TRUE(Reaches(data, data.types[static_cast<size_t>(death)].scriptEntry, 45));
      const CharDefinition& d = data.definitions[player];
      const int32_t entry = data.types[static_cast<size_t>(d.initialType)].scriptEntry;
      EXPECT_TRUE(Reaches(data, entry, 130));
      EXPECT_TRUE(Reaches(data, entry, 128));
      EXPECT_GT(d.speed, 0.0f);
    }
    // Familiars join the player's child list (opcode 56), or its charge labels would not reach them.
    for (uint32_t familiar : {10, 9, 43, 40, 53}) {
      EXPECT_TRUE(Runs(data, data.definitions[familiar].initEntry, 56, 0)) << familiar;
      for (int32_t label : {25, 26, 27}) EXPECT_GE(TypeWithLabel(data, familiar, label), 0) << familiar;
    }
    ExpectKind(data, {85, 84, 83, 82, 81, 87}, 7);
    EXPECT_TRUE(std::set<uint16_t>({0, 4, 6, 8}).count(data.definitions[69].kind));

    const std::string bytes = GameFile("stage0" + std::to_string(n) + ".stg");
    CStageData stage;
    ASSERT_TRUE(stage.Parse(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
    ASSERT_FALSE(stage.commands.empty());
    EXPECT_GE(stage.commands.back().frame, 17999u);
    std::multiset<uint32_t> commands;
    std::set<uint32_t> spawned;
    bool boss = false;
    uint32_t frame = 0;
    for (const StageCommand& c : stage.commands) {
      EXPECT_GE(c.frame, frame);
      frame = c.frame;
      EXPECT_LT(c.command, STAGE_COMMAND_COUNT);
      commands.insert(c.command);
      if (c.command == 11) {
        EXPECT_GE(c.op[0], 0);
        EXPECT_LE(c.op[0], 11);
      }
      if (c.command != 3 && c.command != 20) continue;
      const auto id = static_cast<uint32_t>(c.op[0] & 0xFFFF);
      ASSERT_LT(id, data.definitions.size());
      ASSERT_GT(data.definitions[id].typeCount, 0) << id;
      spawned.insert(id);
      boss = boss || (data.types[static_cast<size_t>(data.definitions[id].initialType)].flags & 0x10);
    }
    EXPECT_EQ(commands.count(5), 1u);
    EXPECT_EQ(commands.count(11), 1u);
    EXPECT_EQ(commands.count(21), n < 6 ? 1u : 0u);
    EXPECT_EQ(commands.count(31), n < 6 ? 0u : 1u);
    EXPECT_TRUE(boss);
    EXPECT_GE(spawned.size(), 4u);
    // About a minute of waves before the boss.
    EXPECT_GE(stage.commands[stage.commands.size() - 2].frame, 60u * 62u);
  }
}

// The game in a copy of the game folder, without a display (so with the default settings and no
// start-up dialog): the first title waits 420 frames, then the attract demo plays the first stage.
TEST(SamplePlayTest, AttractDemoPlaysTheFirstStageWithoutADataError) {
  q7test::ScopedTempDir folder;
  std::filesystem::copy(Q7_GAME_DIR, folder.path(), std::filesystem::copy_options::recursive);
  const std::string run = "cd '" + folder.path() +
                          "' && (env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                          "'" Q7SYSTEM_PATH "' >stdout.txt 2>stderr.txt & echo $! >pid.txt; wait $!; echo $? >rc.txt) &";
  ASSERT_EQ(std::system(run.c_str()), 0);
  const auto logHas = [&](const char* line) { return q7test::ReadFile(folder.File("KST2.LOG")).find(line) != std::string::npos; };
  // X-file slot 3 is loaded by the stage lists only.
  const char* stageLoaded = "XFileオブジェクト 3 の作成に成功しました";
  q7test::WaitUntil([&] { return logHas(stageLoaded) || !q7test::ReadFile(folder.File("rc.txt")).empty(); },
                    2 * q7test::GENEROUS_WAIT_MS, 50);
  ASSERT_TRUE(logHas(stageLoaded)) << q7test::ReadFile(folder.File("stderr.txt"));
  plat::Sleep(8000);  // the player enters, the first waves come and fire
  EXPECT_TRUE(q7test::ReadFile(folder.File("rc.txt")).empty()) << "the game ended during the demo";
  ASSERT_EQ(std::system(("kill -TERM $(cat '" + folder.File("pid.txt") + "')").c_str()), 0);
  std::string rc;
  q7test::WaitUntil([&] { return !(rc = q7test::ReadFile(folder.File("rc.txt"))).empty(); }, q7test::GENEROUS_WAIT_MS, 50);
  EXPECT_EQ(rc, "0\n");
  EXPECT_FALSE(logHas("ゲームデータの範囲外を参照しました"));
  const std::string errors = q7test::ReadFile(folder.File("stderr.txt"));
  for (const char* caption : {"データエラー", "内部エラー", "TEXCREATE"})
    EXPECT_EQ(errors.find(plat::Cp932ToUtf8(caption)), std::string::npos) << errors;
}

}  // namespace
