/*
 * Turns the current scene into the ordered list of load commands that the data-load thread
 * executes. Constant tables hold the files and slots: fixed lists for the title and the selection
 * scenes, and for stages rows indexed by familiar, character and stage. AppendSceneAssets picks
 * the list, and Append copies each table entry into a command of its own. Nothing is loaded here,
 * so a wrong name shows up only when the thread reaches it.
 */
#include "scenes/SceneAssetLists.h"

#include <span>

#include "scenes/GameStatus.h"
#include "stage/data/GameDataError.h"

namespace {

constexpr const char* PACK = "pak";

// A table row. An empty rect means there is no rectangle list; a null file marks an unused entry
// that must not reach Append.
struct Asset {
  LoadKind kind;
  int32_t slot;
  const char* file;
  const char* rect;
};

// One-letter names keep the tables below readable, one row per file.
constexpr LoadKind T = LoadKind::Texture;
constexpr LoadKind X = LoadKind::XFile;
constexpr LoadKind C = LoadKind::CharacterData;
constexpr LoadKind S = LoadKind::StageData;

constexpr Asset TITLE[] = {
    {T, 17, "title00.png", "title00.rct"},
    {T, 29, "title01.png", "title01.rct"},
    {C, 0, "title.bin", ""},
};

// The four character pictures share one rectangle list, so they must keep the same layout.
constexpr Asset CHARACTER_SELECT[] = {
    {X, 0, "chsel_x1.x", ""},
    {X, 2, "chsel_x0.x", ""},
    {C, 0, "cselect.bin", ""},
    {T, 19, "chrsel_g.png", "chrsel_g.rct"},
    {T, 20, "chse_sora.png", "chse_sora.rct"},
    {T, 21, "chse_yun.png", "chse_sora.rct"},
    {T, 22, "chse_ari.png", "chse_sora.rct"},
    {T, 23, "chse_the.png", "chse_sora.rct"},
};

// Uses the same slots as the character selection, which works because Load releases textures and X
// files before each scene.
constexpr Asset STAGE_SELECT[] = {
    {X, 0, "stsel_x1.x", ""},
    {X, 2, "stsel_x0.x", ""},
    {C, 0, "sselect.bin", ""},
    {T, 19, "stsel_g.png", "stsel_g.rct"},
    {T, 20, "stsel_1.png", "stsel_1.rct"},
    {T, 21, "stsel_2.png", "stsel_1.rct"},
};

// Indexed by status.character, in the same order as CHARACTERS.
constexpr const char* ENDING_PICTURES[] = {"end_sora.png", "end_yunna.png", "end_arisa.png", "end_theta.png"};

// Indexed by status.familiar. All rows fill slot 3, since only one familiar is in play.
constexpr Asset FAMILIARS[] = {
    {T, 3, "f00_wisp.png", "f00_wisp.rct"},
    {T, 3, "f01_val.png", "f01_val.rct"},
    {T, 3, "f02_dry.png", "f02_dry.rct"},
};

// The first index is status.character. Rows 2 and 3 share their first two files and differ only in
// the slot 12 picture; all four use the same rectangle list for that slot.
constexpr Asset CHARACTERS[4][3] = {
    {{T, 0, "sora0.png", "sora0.rct"},
     {T, 5, "sora0_bo.png", "sora0_bo.rct"},
     {T, 12, "stx_tlk_s.png", "stx_tlk_s.rct"}},
    {{T, 0, "yunna0.png", "yunna0.rct"},
     {T, 5, "yun0_bo.png", "yun0_bo.rct"},
     {T, 12, "stx_tlk_y.png", "stx_tlk_s.rct"}},
    {{T, 0, "arisa0.png", "arisa0.rct"},
     {T, 5, "arisa0_bo.png", "arisa0_bo.rct"},
     {T, 12, "stx_tlk_a.png", "stx_tlk_s.rct"}},
    {{T, 0, "arisa0.png", "arisa0.rct"},
     {T, 5, "arisa0_bo.png", "arisa0_bo.rct"},
     {T, 12, "stx_tlk_t.png", "stx_tlk_s.rct"}},
};

// The commands of each stage that differ from stage to stage, in list order, without the
// shared head (T 4) and the shared clear pictures and lens flare.
struct StageAssets {
  // Each member goes to a fixed slot in every stage: 6, 16, 13 and 27.
  Asset enemies, title, boss, talk;
  Asset secondTalk;  // slot 0 for none
  Asset meshes[5];   // null file ends the list
  Asset characters;
  Asset flare;
  Asset timeline;
};

// Both names are null. Append would build a std::string from them, which is undefined, so each use
// must be checked for a null file first.
constexpr Asset NONE = {T, 0, nullptr, nullptr};

// Indexed by stageIndex, which counts from 0: index 2 loads the st3 files and stage03. The mesh
// slots differ between stages and are not in ascending order; index 1, for example, fills 0, 6, 2,
// 4 and 5.
constexpr StageAssets STAGES[6] = {
    {{T, 6, "st1_ene0.png", "st1_ene0.rct"},
     {T, 16, "st1_titl.png", "st1_titl.rct"},
     {T, 13, "st1_bo0.png", "st1_bo0.rct"},
     {T, 27, "st1_tlk_b.png", "stx_tlk_b.rct"},
     NONE,
     {{X, 0, "st1_glb0.x", ""}, {X, 1, "st1_glb1.x", ""}, {X, 2, "st1_glb2.x", ""}, NONE, NONE},
     {C, 0, "stage01.bin", ""},
     {X, 3, "Lensflare00.x", ""},
     {S, 0, "stage01.stg", ""}},
    {{T, 6, "st2_ene0.png", "st2_ene0.rct"},
     {T, 16, "st2_titl.png", "st1_titl.rct"},
     {T, 13, "st2_bo0.png", "st1_bo0.rct"},
     {T, 27, "st2_tlk_b.png", "stx_tlk_b.rct"},
     NONE,
     {{X, 0, "st2_glb1.x", ""},
      {X, 6, "st2_city.x", ""},
      {X, 2, "st2_glb0.x", ""},
      {X, 4, "st2_glb2.x", ""},
      {X, 5, "st2_glb3.x", ""}},
     {C, 0, "stage02.bin", ""},
     {X, 3, "Lensflare00.x", ""},
     {S, 0, "stage02.stg", ""}},
    {{T, 6, "st3_ene0.png", "st3_ene0.rct"},
     {T, 16, "st3_titl.png", "st1_titl.rct"},
     {T, 13, "st3_bo0.png", "st1_bo0.rct"},
     {T, 27, "st3_tlk_b.png", "stx_tlk_b.rct"},
     NONE,
     {{X, 0, "st3_glb0.x", ""}, {X, 1, "st3_glb2.x", ""}, {X, 6, "st3_glb3.x", ""}, {X, 2, "st3_glb1.x", ""}, NONE},
     {C, 0, "stage03.bin", ""},
     {X, 3, "moon0.x", ""},
     {S, 0, "stage03.stg", ""}},
    {{T, 6, "st4_ene0.png", "st4_ene0.rct"},
     {T, 16, "st4_titl.png", "st1_titl.rct"},
     {T, 13, "st4_bo0.png", "st1_bo0.rct"},
     {T, 27, "st4_tlk_b.png", "stx_tlk_b.rct"},
     {T, 28, "st1_tlk_b.png", "stx_tlk_b.rct"},
     {{X, 0, "st4_glb0.x", ""}, {X, 6, "manawood.x", ""}, {X, 2, "st4_glb1.x", ""}, NONE, NONE},
     {C, 0, "stage04.bin", ""},
     {X, 3, "Lensflare00.x", ""},
     {S, 0, "stage04.stg", ""}},
    {{T, 6, "st5_ene0.png", "st5_ene0.rct"},
     {T, 16, "st5_titl.png", "st1_titl.rct"},
     {T, 13, "st5_bo0.png", "st1_bo0.rct"},
     {T, 27, "st5_tlk_b.png", "stx_tlk_b.rct"},
     {T, 28, "st6_tlk_b.png", "stx_tlk_b.rct"},
     {{X, 0, "st5_glb0.x", ""}, {X, 6, "st5_bg1.x", ""}, NONE, NONE, NONE},
     {C, 0, "stage05.bin", ""},
     {X, 3, "Lensflare00.x", ""},
     {S, 0, "stage05.stg", ""}},
    {{T, 6, "st6_ene0.png", "st6_ene0.rct"},
     {T, 16, "st6_titl.png", "st1_titl.rct"},
     {T, 13, "st6_bo0.png", "st1_bo0.rct"},
     {T, 27, "st6_tlk_b.png", "stx_tlk_b.rct"},
     {T, 28, "st6_tlk_b2.png", "stx_tlk_b.rct"},
     {{X, 0, "st6_glb0.x", ""}, {X, 6, "st6_daiza.x", ""}, NONE, NONE, NONE},
     {C, 0, "stage06.bin", ""},
     {X, 3, "Lensflare01.x", ""},
     {S, 0, "stage06.stg", ""}},
};

constexpr Asset SYSTEM_FONT = {T, 4, "system00.png", "system00.rct"};
constexpr Asset CLEAR_BANNER = {T, 25, "s_clear0.png", "s_clear0.rct"};
constexpr Asset CLEAR_TEXT = {T, 26, "s_clear1.png", "s_clear1.rct"};
constexpr Asset LENS_FLARE = {T, 7, "lensf0.png", "lensf0.rct"};

// Copies the names into strings, so the command does not depend on the table row; AppendEnding can
// therefore pass temporaries. file and rect must not be null.
void Append(LoadList& list, const Asset& asset) {
  auto command = boost::shared_ptr<loadstruct>(new loadstruct);
  command->kind = static_cast<int32_t>(asset.kind);
  command->slot = asset.slot;
  command->file = asset.file;
  command->rect = asset.rect;
  command->pack = PACK;
  list.push_back(command);
}

void AppendAll(LoadList& list, std::span<const Asset> assets) {
  for (const Asset& asset : assets) Append(list, asset);
}

// A character outside 0 to 3 gets the first picture. All pictures share one rectangle list.
void AppendEnding(LoadList& list, int32_t character) {
  const char* picture = character >= 0 && character < 4 ? ENDING_PICTURES[character] : ENDING_PICTURES[0];
  Append(list, {T, 17, picture, "end_kyotu.rct"});
  Append(list, SYSTEM_FONT);
  Append(list, {C, 0, "ending.bin", ""});
}

// Builds the list in a fixed order that ends with the stage timeline. For familiar 0, character 1
// and stage index 1 it makes 20 commands: 1 familiar, 3 character, 1 font, 4 stage pictures, 2
// clear pictures, 5 meshes, then character data, flare mesh, flare texture and timeline.
void AppendStage(LoadList& list, const GameStatus& status) {
  // Values outside the tables add nothing here, unlike a bad stage index, which is reported as a
  // data error.
  if (status.familiar >= 0 && status.familiar < 3) Append(list, FAMILIARS[status.familiar]);
  if (status.character >= 0 && status.character < 4) AppendAll(list, CHARACTERS[status.character]);
  // A stage without assets would run on the previous scene's data.
  if (status.stageIndex < 0 || status.stageIndex >= 6)
    GameDataError("StageIndex", static_cast<uint32_t>(status.stageIndex));
  // STAGES has six rows, so the range check has to stay ahead of this index.
  const StageAssets& stage = STAGES[status.stageIndex];
  Append(list, SYSTEM_FONT);
  const Asset pictures[] = {stage.enemies, stage.title, stage.boss, stage.talk};
  AppendAll(list, pictures);
  // The first three stages have no second talk picture; the check keeps the null names of NONE
  // away from Append.
  if (stage.secondTalk.file) Append(list, stage.secondTalk);
  Append(list, CLEAR_BANNER);
  Append(list, CLEAR_TEXT);
  // Skips the NONE entries that pad the rows with fewer than five meshes.
  for (const Asset& mesh : stage.meshes)
    if (mesh.file) Append(list, mesh);
  Append(list, stage.characters);
  Append(list, stage.flare);
  Append(list, LENS_FLARE);
  Append(list, stage.timeline);
}

}  // namespace

// Adds to the end of the list without clearing it, so the caller empties it first, as Load does.
// An unknown scene adds nothing, and the load thread then finishes at once with success.
void AppendSceneAssets(LoadList& list, const GameStatus& status) {
  switch (static_cast<SceneId>(status.scene)) {
    case SceneId::Title: AppendAll(list, TITLE); break;
    case SceneId::CharacterSelect:
    case SceneId::SingleStageCharacterSelect: AppendAll(list, CHARACTER_SELECT); break;
    case SceneId::StageSelect: AppendAll(list, STAGE_SELECT); break;
    case SceneId::Ending: AppendEnding(list, status.character); break;
    case SceneId::Stage:
    case SceneId::Demo: AppendStage(list, status); break;
    default: break;
  }
}
