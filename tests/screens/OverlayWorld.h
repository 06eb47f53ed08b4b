#pragma once
// The overlays' world: scheduler, game status, keys, sound requests, a real score file in a fresh
// directory, and a recording draw cache whose texture slots 4, 25 and 29 hold 405 rectangles
// each. Rectangle i spans (i, 0) to (i + 100, 10), so a command's rect.left is its rect index.
// Frames run the main loop's passes, so the system hold freezes what it freezes in the game.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "hud/CFloatingWordTask.h"
#include "scenes/GameStatus.h"
#include "score/CScoreData.h"
#include "sound/CSoundManager.h"
#include "stage/data/CCharacterData.h"
#include "tests/support/TempDir.h"

namespace overlaytest {

// One glyph sprite as the player sees it.
struct Glyph {
  float x;
  float y;
  int32_t rect;
  uint8_t alpha;
};

class OverlayWorld {
 public:
  // charData: the text form of the scene's character data; empty for none. The score file of
  // the directory is loaded (and so created with the defaults) before anything else.
  explicit OverlayWorld(const std::string& charData = "");

  template <typename T>
  T* Add(T* task, int32_t priority = PRI_OVERLAY) {
    controller.AddTask(priority, task);
    return task;
  }

  // One frame of the main loop with this key word: moves, second pass, draw (the cache emptied
  // first). Effect requests are cleared at the start of the frame.
  void Frame(KeyBits keys = 0);
  void Frames(int count, KeyBits keys = 0);
  // Frames with the keys until the predicate holds; false when it does not within limit frames.
  template <typename Pred>
  bool FramesUntil(Pred done, KeyBits keys, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame(keys);
    }
    return done();
  }

  // Layer 7's sprites of a texture slot, in the order drawn.
  std::vector<Glyph> Glyphs(uint16_t slot) const;
  // The characters drawn on row y of slot 4 (rect = code + 2), left to right; blanks drawn as
  // glyphs count.
  std::string TextAt(float y) const;
  // The alpha of the first glyph on row y of slot 4; -1 when the row is empty.
  int AlphaAt(float y) const;
  // The word texts listed at PRI_TEXT and alive.
  std::vector<const WordLine*> Texts() const;
  size_t CountAt(int32_t priority) const;
  bool Effect(EffectSlot slot) const { return sound.effectRequests.test(static_cast<size_t>(slot)); }

  q7test::ScopedTempDir dir;
  CScoreData scoreData;
  CTaskController controller;
  GameStatus status;
  CApplication app;
  CGraphic graphic;
  CDrawCache cache;
  CCharacterData data;
  Ckeyinput keyInput;
  CSoundManager sound;
  FrameArgs args;
  uint32_t frameNumber = 0;
};

}  // namespace overlaytest
