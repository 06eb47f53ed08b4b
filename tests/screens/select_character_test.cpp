// The character select: pictures and their layers, the camera's random moves, the press latch and
// the frame-20 rule, character, familiar and the way on, cancel and music.
#include <gtest/gtest.h>

#include <vector>

#include "core/Priorities.h"
#include "scenes/GameStatus.h"
#include "screens/CChrSelectATask.h"
#include "screens/SpawnMenuCharacter.h"
#include "stage/background/CBgSkyDomeTask.h"
#include "stage/chars/Angles.h"
#include "tests/screens/select_world.h"

namespace {

using selecttest::SelectWorld;

// The highest character id these tests look up: the familiar choice's names are 47 to 49.
constexpr int LAST_ID = 49;
// Frames from the creation to the first frame of the character choice: Start, the entry and the
// 33 frames of the intro.
constexpr int TO_CHOICE = 35;

using Ids = std::vector<uint16_t>;

struct Place {
  float x, y;
};

// Reads the sprite's own position. Draw offsets are separate fields and don't enter, so the result
// compares directly with spawn coordinates.
Place At(const CCharTask* c) { return {c->state.sprite.x, c->state.sprite.y}; }

// The ASSERT leaves only this helper when the piece is missing, and the calling test carries on;
// the id printed with each failure tells which piece it was.
void ExpectAt(SelectWorld& w, uint16_t id, Place place) {
  CCharTask* c = w.Find(id);
  ASSERT_NE(c, nullptr) << id;
  EXPECT_FLOAT_EQ(At(c).x, place.x) << id;
  EXPECT_FLOAT_EQ(At(c).y, place.y) << id;
}

// The list holds the sounds of the latest frame only: tests move the cursor (sound 11), decide
// later and then expect exactly {10}. Ask right after the frame in question.
bool HasEffect(const SelectWorld& w, int32_t slot) {
  for (int32_t e : w.effects)
    if (e == slot) return true;
  return false;
}

// Nothing happens before the first frame is run. The returned pointer is plain and doesn't notice
// the task's end, so a test that runs on into the stage wraps it in a TaskRef.
CChrSelectATask* StartSelect(SelectWorld& w, PlayMode mode, SceneId cancel = SceneId::Title) {
  w.status.playMode = static_cast<uint8_t>(mode);
  w.status.scene = static_cast<int16_t>(mode == PlayMode::Normal ? SceneId::CharacterSelect
                                                                 : SceneId::SingleStageCharacterSelect);
  ChrSelectAParams record{};
  record.cancelScene = static_cast<int32_t>(cancel);
  return w.Add(new CChrSelectATask(record));
}

// Moves the cursor down to the character and decides in the 21st frame of the choice.
void DecideCharacter(SelectWorld& w, int32_t character) {
  // A held key moves the cursor only once, so each step takes two frames: the press and a release.
  for (int32_t i = 0; i < character; ++i) {
    w.Frame(KEY_DOWN);
    w.Frame();
  }
  // The steps' frames come off the wait, which keeps the decision in frame 21: for character 3, 6
  // frames of moves and 14 idle ones make 20. This holds only when called right after TO_CHOICE
  // frames, and character 3 also needs unlock bit 1, or the cursor wraps to 0.
  w.Frames(20 - 2 * character);
  w.Frame(KEY_SHOT_FRONT);
}

TEST(CharacterSelect, StartMakesTheBackgroundAndTheFixedPicturesInOrder) {
  for (PlayMode mode : {PlayMode::Normal, PlayMode::SingleStage}) {
    SelectWorld w(LAST_ID);
    // Neither value is 0, so the zeros expected after the first frame show that the task reset
    // them.
    w.status.character = 2;
    w.status.familiar = 3;
    CChrSelectATask* task = StartSelect(w, mode);
    w.Frame();
    EXPECT_EQ(w.status.character, 0);
    EXPECT_EQ(w.status.familiar, 0);
    // The order within a layer is the order of creation. Picture 3 belongs to the normal mode
    // alone and sits between 13 and 4.
    const Ids expected = mode == PlayMode::Normal ? Ids{0, 5, 2, 13, 3, 4, 41, 42, 43, 44, 36}
                                                  : Ids{0, 5, 2, 13, 4, 41, 42, 43, 44, 36};
    EXPECT_EQ(w.IdsAt(PRI_SCREEN), expected);
    ExpectAt(w, 13, {88, 8});
    ExpectAt(w, 44, {320, 382});
    ExpectAt(w, 36, {912, 160});
    if (mode == PlayMode::Normal) ExpectAt(w, 3, {598, 36});
    EXPECT_EQ(task->panel.Get(), w.Find(36));

    CBgTask* bg = w.Background();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->priority, PRI_BACKGROUND);
    EXPECT_FALSE(bg->parent.IsSet());
    EXPECT_FLOAT_EQ(bg->eye.z, -0.001f);
    EXPECT_FLOAT_EQ(bg->lookAt.z, 1.0f);
    EXPECT_FLOAT_EQ(bg->up.z, 0.0001f);
    // Two sky domes, the second scrolling its texture.
    ASSERT_EQ(bg->objects.size(), 2u);
    auto* inner = dynamic_cast<CBgSkyDomeTask*>(bg->objects[0].task.Get());
    auto* outer = dynamic_cast<CBgSkyDomeTask*>(bg->objects[1].task.Get());
    ASSERT_TRUE(inner && outer);
    EXPECT_EQ(bg->objects[1].id, 1);
    EXPECT_EQ(inner->params.model.xfileSlot, 0);
    EXPECT_FLOAT_EQ(inner->params.y, -0.05f);
    EXPECT_FLOAT_EQ(inner->params.model.scrollU, 0.0f);
    EXPECT_EQ(outer->params.model.xfileSlot, 2);
    EXPECT_FLOAT_EQ(outer->params.scaleY, 1.0f);
    EXPECT_FLOAT_EQ(outer->params.model.scrollU, 0.008f);
    EXPECT_EQ(outer->priority, PRI_BACKGROUND);

    // The rows of the three characters, on the panel.
    w.Frame();
    // The rows come one frame after the panel and line up behind the pictures. They are placed
    // relative to the panel at (912, 160): row 7 at (-180, -60) lands on (732, 100), and the rows
    // are 40 apart.
    Ids withRows = expected;
    withRows.insert(withRows.end(), {7, 8, 9});
    EXPECT_EQ(w.IdsAt(PRI_SCREEN), withRows);
    EXPECT_EQ(w.Find(8)->parent.Get(), w.Find(36));
    ExpectAt(w, 7, {912 - 180, 160 - 60});
    ExpectAt(w, 9, {912 - 180, 160 + 20});
  }
}

TEST(CharacterSelect, CameraMovesDrawFromTheGeneratorInAFixedOrder) {
  constexpr uint32_t SEED = 1234;
  SeedRandom(SEED);
  // The reference sequence for the seed: 512 pairs of moves with 8 draws each make 4096, and one
  // more is kept to compare with the first draw after the task's own.
  std::vector<int> draws(4097);
  for (int& d : draws) d = Random();

  // Seeds anew on each call and runs a single frame, which is enough to fill both queues. The
  // look-at moves come first in the result and the up moves start at index 512. The closing
  // Random() has to follow the frame, since it shows how many draws were used.
  auto path = [&](uint32_t seed) {
    SeedRandom(seed);
    SelectWorld w(LAST_ID);
    StartSelect(w, PlayMode::Normal);
    w.Frame();
    CBgTask* bg = w.Background();
    std::vector<CameraMove> moves(bg->atQueue.begin(), bg->atQueue.end());
    moves.insert(moves.end(), bg->upQueue.begin(), bg->upQueue.end());
    return std::pair(moves, Random());
  };
  const auto [moves, nextDraw] = path(SEED);
  // 4096 draws: the next one is the generator's 4097th.
  EXPECT_EQ(nextDraw, draws[4096]);
  ASSERT_EQ(moves.size(), 1024u);
  // The first two pairs and the last: a draw too many or too few in between would shift pair 511.
  for (int pair : {0, 1, 511}) {
    // Pair n owns draws 8n to 8n + 7, both targets before both durations. No check uses d[5],
    // because up.z is constant, yet it counts towards the eight; dropping that draw would shift
    // the later ones.
    const int* d = &draws[8 * pair];
    const CameraMove& at = moves[pair];
    // A draw of 47 gives 47 % 30 - 15 = 2. With non-negative draws x lies in -15 to 14, y in -2 to
    // 3, z in 0 to 19, and a move lasts 120 to 469 frames.
    EXPECT_EQ(at.x, static_cast<float>(d[0] % 30 - 15));
    EXPECT_EQ(at.y, static_cast<float>(d[1] % 6 - 2));
    EXPECT_EQ(at.z, static_cast<float>(d[2] % 20));
    EXPECT_EQ(at.frames, d[6] % 350 + 120);
    const CameraMove& up = moves[512 + pair];
    EXPECT_EQ(up.x, static_cast<float>(d[3] % 20 - 15));
    EXPECT_EQ(up.y, static_cast<float>(d[4] % 50 - 15));
    EXPECT_EQ(up.z, 0.00001f);
    EXPECT_EQ(up.frames, d[7] % 400 + 300);
  }

  // The same seed in a new world must repeat the path, so nothing may carry over from the first
  // run; a neighbouring seed must change it.
  const auto [again, againNext] = path(SEED);
  const auto [other, otherNext] = path(SEED + 1);
  auto same = [](const std::vector<CameraMove>& a, const std::vector<CameraMove>& b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].frames != b[i].frames) return false;
    return a.size() == b.size();
  };
  EXPECT_TRUE(same(moves, again));
  EXPECT_FALSE(same(moves, other));
}

TEST(CharacterSelect, IntroClearsTheLayersThenEachCursorShowsItsPiecesByKind) {
  SelectWorld w(LAST_ID);
  StartSelect(w, PlayMode::Normal);
  w.Frames(2);
  // Leftovers on the layers the intro clears.
  for (int32_t kind : {0, 2, 3}) SpawnMenuCharacter(&w.args, 1, 0, 0, 0, 0.0f, kind, 0.0f, nullptr);
  // This makes 34 frames, one short of the choice. The leftover of kind 3 still stands, so the
  // clearing falls in the same frame that brings the first pieces.
  w.Frames(TO_CHOICE - 3);
  EXPECT_EQ(w.IdsAt(PRI_PLAYER_SHOT), Ids{1});
  w.Frame();
  EXPECT_EQ(w.IdsAt(PRI_PLAYER_SHOT), (Ids{6, 11, 21}));
  EXPECT_EQ(w.IdsAt(PRI_ENEMY_SHOT), (Ids{26, 25}));
  // The leftover of kind 0 was on this layer. The choice puts nothing of its own there, so only
  // the clearing can have emptied it.
  EXPECT_TRUE(w.IdsAt(PRI_ENEMY).empty());
  ExpectAt(w, 6, {-56, 241});
  ExpectAt(w, 11, {-32, 382});
  ExpectAt(w, 21, {912 - 276, 160 - 60});
  ExpectAt(w, 26, {504, 344});
  ExpectAt(w, 25, {512, 350});

  // The move swaps portrait, text and name within the frame of the press. The cursor piece 21
  // drops one row, from y 100 to 140, and plate 25 stays behind the name in the order.
  w.Frame(KEY_DOWN);
  EXPECT_EQ(w.IdsAt(PRI_PLAYER_SHOT), (Ids{14, 33, 21}));
  EXPECT_EQ(w.IdsAt(PRI_ENEMY_SHOT), (Ids{29, 25}));
  ExpectAt(w, 33, {-64, 382});
  ExpectAt(w, 21, {912 - 276, 160 - 20});
  EXPECT_EQ(w.effects, std::vector<int32_t>{11});
}

TEST(CharacterSelect, DrawsTheSkyDomesThenThePanelBelowPortraitsBelowNames) {
  SelectWorld w(LAST_ID);
  StartSelect(w, PlayMode::SingleStage);
  w.Frames(TO_CHOICE);
  // Both domes in the background's layer, the outer one scrolling.
  std::vector<const ModelItem*> models;
  for (const DrawCommand& c : w.cache.layers[0])
    if (c.kind == DRAW_MODEL) models.push_back(&c.model);
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0]->xfileSlot, 0);
  EXPECT_EQ(models[1]->xfileSlot, 2);
  EXPECT_FLOAT_EQ(models[1]->scrollU, 0.008f);
  EXPECT_EQ(models[0]->alpha, 255);

  // Pieces without draw offsets: by layer, the fixed pictures and the panel with its rows, then
  // portrait, text and cursor of character 0, then its name and the plate on top.
  const std::vector<std::pair<float, float>> expected = {
      {320, 240}, {320, 486}, {138, 34}, {88, 8},   {320, 46},  {392, 471}, {484, 471},
      {588, 471}, {320, 382}, {912, 160}, {732, 100}, {732, 140}, {732, 180}, {-56, 241},
      {-32, 382}, {636, 100}, {504, 344}, {512, 350}};
  EXPECT_EQ(w.DrawnPieces(), expected);
}

// Key words from the first frame of a choice on; the cursor and the frames with a cursor sound.
struct CursorCase {
  // Bit 1 adds a fourth character and bit 2 a fourth familiar; without its bit a choice has
  // entries 0 to 2.
  uint32_t unlockFlags;
  std::vector<KeyBits> keys;
  int32_t cursor;
  int cursorSounds;
};

// Each case gets a new world, so neither the cursor nor a held key reaches the next one. The
// familiar cases take character 0 first, which makes the familiar cursor start at 0.
void RunCursorCases(bool familiar, const std::vector<CursorCase>& cases) {
  for (const CursorCase& c : cases) {
    SelectWorld w(LAST_ID);
    w.status.unlockFlags = c.unlockFlags;
    CChrSelectATask* task = StartSelect(w, PlayMode::Normal);
    w.Frames(TO_CHOICE);
    if (familiar) {
      w.Frames(20);
      w.Frame(KEY_SHOT_FRONT);
      w.Frame();  // the familiar choice begins
    }
    int sounds = 0;
    for (KeyBits keys : c.keys) {
      w.Frame(keys);
      sounds += HasEffect(w, 11);
    }
    // Works only while c is a reference into cases: the distance from the first element is the
    // index.
    const int32_t index = static_cast<int32_t>(&c - cases.data());
    EXPECT_EQ(task->params.cursor, c.cursor) << index;
    EXPECT_EQ(sounds, c.cursorSounds) << index;
    // The pieces shown are the cursor's.
    const Ids shown = familiar ? w.IdsAt(PRI_ENEMY_SHOT) : w.IdsAt(PRI_PLAYER_SHOT);
    ASSERT_FALSE(shown.empty()) << index;
    // Familiar ids run on from 37, but the portraits jump from 6 to 14, hence the table. The front
    // entry is the piece created first on its layer.
    const uint16_t expected = familiar ? static_cast<uint16_t>(37 + c.cursor) : Ids{6, 14, 15, 16}[c.cursor];
    EXPECT_EQ(shown.front(), expected) << index;
  }
}

TEST(CharacterSelect, CharacterCursorActsOncePerPressAndWraps) {
  // With three characters, three separate presses of down go 0, 1, 2, 0; with the fourth unlocked
  // they end on 3. Down held for three frames is one step. Up and down together leave the cursor
  // in place but still sound once.
  RunCursorCases(false, {
                            {0, {KEY_UP}, 2, 1},
                            {1, {KEY_UP}, 3, 1},
                            {2, {KEY_UP}, 2, 1},
                            {0, {KEY_DOWN, 0, KEY_DOWN, 0, KEY_DOWN}, 0, 3},
                            {1, {KEY_DOWN, 0, KEY_DOWN, 0, KEY_DOWN}, 3, 3},
                            {0, {KEY_DOWN, KEY_DOWN, KEY_DOWN}, 1, 1},
                            {0, {KEY_DOWN | KEY_UP}, 0, 1},
                            {0, {KEY_LEFT, KEY_RIGHT}, 0, 0},
                        });
}

TEST(CharacterSelect, FamiliarCursorUsesLeftRightAndItsOwnUnlockBit) {
  // In the fourth case right goes 0 to 1, then 2, ignores the frame in which it is still held, and
  // wraps to 0: three sounds from four frames with the key. Unlock bit 1 alone doesn't add a
  // familiar, so left from 0 gives 2.
  RunCursorCases(true, {
                           {0, {KEY_LEFT}, 2, 1},
                           {2, {KEY_LEFT}, 3, 1},
                           {1, {KEY_LEFT}, 2, 1},
                           {0, {KEY_RIGHT, 0, KEY_RIGHT, KEY_RIGHT, 0, KEY_RIGHT}, 0, 3},
                           {0, {KEY_UP, KEY_DOWN}, 0, 0},
                       });
}

// Decide or cancel as a function of the choice's frame (1 = its first); the frame it acts in.
struct DecisionCase {
  KeyBits key;
  int from, to;  // held in these frames of the choice, both included
  // The key is then down in all TO_CHOICE frames as well, so the choice begins with it already
  // pressed.
  bool heldThroughIntro;
  int acts;  // 0: never within 40 frames
};

TEST(CharacterSelect, DecideAndCancelActAfterTwentyFramesOncePerPress) {
  // A key still held when the wait ends acts in frame 21, even if pressed earlier. One released
  // before that is lost: held in 10 to 15, or in frame 20 alone, it does nothing. After the wait a
  // press acts at once, as in frames 25 and 33.
  const DecisionCase cases[] = {
      {KEY_SHOT_FRONT, 1, 40, false, 21},  {KEY_SHOT_FRONT, 1, 40, true, 21},
      {KEY_SHOT_FRONT, 10, 15, false, 0},  {KEY_SHOT_FRONT, 10, 30, false, 21},
      {KEY_SHOT_FRONT, 25, 26, false, 25}, {KEY_SHOT_REAR, 1, 40, false, 21},
      {KEY_SHOT_REAR, 20, 20, false, 0},   {KEY_SHOT_REAR, 33, 33, false, 33},
  };
  for (const DecisionCase& c : cases) {
    SelectWorld w(LAST_ID);
    StartSelect(w, PlayMode::Normal);
    w.Frames(TO_CHOICE, c.heldThroughIntro ? c.key : 0);
    int acted = 0;
    // Stops at the first action, so acted keeps the earliest frame, or 0 if none came.
    for (int frame = 1; frame <= 40 && !acted; ++frame) {
      w.Frame(frame >= c.from && frame <= c.to ? c.key : 0);
      const bool decided = HasEffect(w, 10);
      const bool cancelled = w.status.scene == static_cast<int16_t>(SceneId::Title);
      if (decided || cancelled) acted = frame;
      // Cancel is silent.
      if (cancelled) {
        EXPECT_TRUE(w.effects.empty());
      }
    }
    EXPECT_EQ(acted, c.acts) << c.key << " " << c.from << ".." << c.to;
  }
}

TEST(CharacterSelect, DecideAndCancelInOneFrameStoreTheCharacterThenLeave) {
  SelectWorld w(LAST_ID);
  StartSelect(w, PlayMode::Normal);
  w.Frames(TO_CHOICE);
  w.Frame(KEY_DOWN);
  w.Frames(19);
  // Frame 21 again: one move, 19 idle frames, then both keys. The decision must be carried out
  // although the cancel changes the scene, and the cancel must not undo it.
  w.Frame(KEY_SHOT_FRONT | KEY_SHOT_REAR);
  EXPECT_EQ(w.status.character, 1);
  EXPECT_EQ(w.status.scene, static_cast<int16_t>(SceneId::Title));
}

TEST(CharacterSelect, CancelGoesToTheSceneOfTheRecord) {
  for (auto [mode, cancel] : {std::pair(PlayMode::Normal, SceneId::Title),
                              std::pair(PlayMode::SingleStage, SceneId::StageSelect)}) {
    SelectWorld w(LAST_ID);
    w.status.stageIndex = 3;
    CChrSelectATask* task = StartSelect(w, mode, cancel);
    w.Frames(TO_CHOICE + 20);
    w.Frame(KEY_SHOT_REAR);
    EXPECT_EQ(w.status.scene, static_cast<int16_t>(cancel));
    EXPECT_TRUE(w.effects.empty());
    // Cancelling sets the scene but leaves the task alive in that frame, so the plain pointer can
    // still be read here.
    EXPECT_EQ(task->dead, 0);
    EXPECT_EQ(w.status.stageIndex, 3);
  }
}

TEST(CharacterSelect, FamiliarChoiceHidesThePiecesNotTakenAndOffersTheCharactersFamiliar) {
  // For each character: its portrait, the rows of the other two and the cursor piece 21. The row
  // of the character taken stays; for character 1 that is 8, while 7 and 9 go.
  const Ids hidden[] = {{6, 8, 9, 21}, {7, 14, 9, 21}, {7, 8, 15, 21}};
  for (int32_t character = 0; character < 3; ++character) {
    SelectWorld w(LAST_ID);
    CChrSelectATask* task = StartSelect(w, PlayMode::Normal);
    w.Frames(TO_CHOICE);
    DecideCharacter(w, character);
    EXPECT_EQ(w.status.character, character);
    EXPECT_EQ(w.effects, std::vector<int32_t>{10});
    w.Frame();
    EXPECT_EQ(w.Find(36)->state.typeIndex, selecttest::TYPE_TO_FAMILIAR);
    for (uint16_t id : {6, 7, 8, 9, 14, 15, 21}) {
      const bool hide = std::find(hidden[character].begin(), hidden[character].end(), id) != hidden[character].end();
      // Portraits of characters the cursor doesn't rest on don't exist, such as 14 while character
      // 0 is taken. A missing piece is fine unless it was expected to be hiding.
      if (CCharTask* piece = w.Find(id))
        EXPECT_EQ(piece->state.typeIndex, hide ? selecttest::TYPE_HIDE : selecttest::TYPE_IDLE) << id;
      else
        EXPECT_FALSE(hide) << id;
    }
    // The familiar cursor begins at the character's own number, not at 0.
    EXPECT_EQ(task->params.cursor, character);
    const Ids portraitAndText[] = {{6, 11}, {14, 33}, {15, 34}};
    Ids playerShot = portraitAndText[character];
    // Piece 21 is hiding but still in the layer, so it keeps its place before the new 45 and 46.
    playerShot.insert(playerShot.end(), {21, 45, 46});
    EXPECT_EQ(w.IdsAt(PRI_PLAYER_SHOT), playerShot);
    const uint16_t names[] = {47, 48, 49};
    EXPECT_EQ(w.IdsAt(PRI_ENEMY_SHOT), (Ids{static_cast<uint16_t>(37 + character), names[character], 25}));
    ExpectAt(w, 45, {912 + 80, 160 - 32});
    ExpectAt(w, 46, {912 - 128, 160 - 32});
    ExpectAt(w, static_cast<uint16_t>(37 + character), {912 - 80, 160});
    ExpectAt(w, 25, {512, 350});
  }
}

struct WayOnCase {
  PlayMode mode;
  uint32_t unlockFlags;
  int32_t character;
  // The voice depends on the character, not the familiar: 64 + 6 * character in each case, so
  // character 2 gives 76 with familiar 0.
  int32_t voice;
  int32_t stageIndex;  // after the decision; the record starts with 4
};

TEST(CharacterSelect, DecidedFamiliarPlaysTheVoiceThenStartsTheStage) {
  const WayOnCase cases[] = {
      {PlayMode::Normal, 0, 0, 64, 0},
      {PlayMode::SingleStage, 0, 1, 70, 4},
      {PlayMode::Normal, 0, 2, 76, 0},
      {PlayMode::SingleStage, 1, 3, 82, 4},
  };
  for (const WayOnCase& c : cases) {
    SelectWorld w(LAST_ID);
    w.status.unlockFlags = c.unlockFlags;
    w.status.stageIndex = 4;
    // The task ends within this test, so it is watched through a TaskRef that can still be asked
    // afterwards.
    const TaskRef task(StartSelect(w, c.mode));
    w.Frames(TO_CHOICE);
    DecideCharacter(w, c.character);
    w.Frame();  // the familiar choice begins with the character's own familiar
    w.Frame(KEY_RIGHT);
    w.Frames(19);
    w.Frame(KEY_SHOT_FRONT);
    EXPECT_EQ(w.effects, std::vector<int32_t>{10});
    // With three familiars the cursor of character 3 starts outside and wraps to 0.
    const int32_t familiar = c.character + 1 >= 3 ? 0 : c.character + 1;
    EXPECT_EQ(w.status.familiar, familiar);
    // The voice has a frame of its own. The scene must be unchanged after it and becomes the stage
    // one frame later, when the task is dead too.
    const int16_t scene = w.status.scene;
    w.Frame();
    EXPECT_EQ(w.effects, std::vector<int32_t>{c.voice});
    EXPECT_EQ(w.status.scene, scene);
    EXPECT_EQ(task.Dead(), 0);
    w.Frame();
    EXPECT_EQ(w.status.scene, static_cast<int16_t>(SceneId::Stage));
    EXPECT_EQ(w.status.stageIndex, c.stageIndex);
    EXPECT_EQ(w.status.character, c.character);
    EXPECT_EQ(task.Dead(), 1);
  }
}

TEST(CharacterSelect, CancelledFamiliarChoiceReturnsToTheCharacterTaken) {
  SelectWorld w(LAST_ID);
  CChrSelectATask* task = StartSelect(w, PlayMode::Normal);
  w.Frames(TO_CHOICE);
  DecideCharacter(w, 2);
  w.Frame();
  // Moves the familiar cursor from 2 to 1, so the 2 expected after the cancel can only come from
  // the character taken.
  w.Frame(KEY_LEFT);  // the familiar cursor moves, the character stays
  w.Frames(19);
  w.Frame(KEY_SHOT_REAR);
  EXPECT_TRUE(w.effects.empty());
  EXPECT_EQ(w.Find(36)->state.typeIndex, selecttest::TYPE_BACK);
  EXPECT_EQ(w.status.scene, static_cast<int16_t>(SceneId::CharacterSelect));
  // One frame less than from the creation, because Start doesn't run a second time.
  w.Frames(TO_CHOICE - 1);
  EXPECT_EQ(task->params.cursor, 2);
  EXPECT_EQ(w.IdsAt(PRI_PLAYER_SHOT), (Ids{15, 34, 21}));
  EXPECT_EQ(w.IdsAt(PRI_ENEMY_SHOT), (Ids{28, 25}));
  ExpectAt(w, 21, {912 - 276, 160 + 20});
  // The choice starts over: decide waits another twenty frames.
  for (int frame = 1; frame <= 20; ++frame) {
    w.Frame(KEY_SHOT_FRONT);
    EXPECT_FALSE(HasEffect(w, 10)) << frame;
  }
  w.Frame(KEY_SHOT_FRONT);
  EXPECT_TRUE(HasEffect(w, 10));
}

TEST(CharacterSelect, MusicStartsWhenBackgroundMusicIsOn) {
  // One frame is enough: the stream plays from the task's first frame, or stays silent with
  // playbgm at 0.
  for (int32_t playbgm : {1, 0}) {
    SelectWorld w(LAST_ID);
    w.status.playbgm = playbgm;
    StartSelect(w, PlayMode::Normal);
    w.Frame();
    EXPECT_EQ(w.sound.musicStream.IsPlaying(), playbgm != 0);
  }
}

}  // namespace
