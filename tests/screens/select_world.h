#pragma once
// The select screens without the sequencer: their character data assembled from text, a
// scheduler, scripted key words, a sound manager over a small "sound.dat" in a fresh directory and
// a draw cache; effect requests are collected frame by frame.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "scenes/GameStatus.h"
#include "sound/CSoundManager.h"
#include "stage/background/CBgTask.h"
#include "stage/chars/CCharTask.h"
#include "stage/data/CCharacterData.h"
#include "tests/support/TempDir.h"

namespace selecttest {

// Labels of the fixture's types: 0 idle, then one type each for the labels the screens send.
constexpr int32_t TYPE_IDLE = 0;
constexpr int32_t TYPE_TO_FAMILIAR = 1;  // label 32
constexpr int32_t TYPE_BACK = 2;         // label 33
constexpr int32_t TYPE_HIDE = 3;         // label 34

// Where the fixture's characters draw: one 8 x 8 rectangle of this texture slot, on this layer of
// the draw cache.
constexpr uint16_t PIECE_TEXTURE_SLOT = 5;
constexpr int PIECE_DRAW_LAYER = 3;

// Definitions 0 to last, all of kind 0 (so only an explicit kind keeps them off PRI_ENEMY), each
// offered the four types above, whose draw offsets are (5, 6); idle scripts.
std::string SelectCharacters(int last);

// The one entry of the fixture's "sound.dat" that holds sound (silent, looping); the others are
// empty and do not play.
constexpr int32_t SELECT_MUSIC_ENTRY = 23;

// Audio headless, boxes recorded, the decoder loaded and the "sound.dat" in the current
// directory; made before the sound manager.
struct SoundFixture {
  SoundFixture();
  ~SoundFixture();
};

class SelectWorld {
 public:
  explicit SelectWorld(int lastCharacter);

  template <typename T>
  T* Add(T* task) {
    controller.AddTask(PRI_SCREEN, task);
    return task;
  }

  // One frame of the main loop with the key word: moves, second pass, draw (the cache emptied
  // first); effects then holds the frame's requests, which are cleared.
  void Frame(KeyBits keyWord = 0);
  void Frames(int n, KeyBits keyWord = 0);

  // The centres of the sprites drawn in the last frame on the pieces' layer, in draw order.
  std::vector<std::pair<float, float>> DrawnPieces() const;
  // Ids of the characters listed at the priority, in list order.
  std::vector<uint16_t> IdsAt(int32_t priority) const;
  // The first listed character with the id, or nullptr.
  CCharTask* Find(uint16_t id) const;
  CBgTask* Background() const;
  size_t CountAt(int32_t priority) const;

  q7test::ScopedTempDir dir;
  SoundFixture soundFixture;
  CTaskController controller;
  CApplication app;
  CCharacterData data;
  GameStatus status;
  Ckeyinput keys;
  CGraphic graphic;
  CDrawCache cache{&graphic};
  CSoundManager sound{nullptr};
  FrameArgs args;
  std::vector<int32_t> effects;
  uint32_t frameNumber = 0;
};

}  // namespace selecttest
