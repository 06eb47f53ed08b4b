/*
 * Plays overlay tasks frame by frame without a window and lets tests read back what was drawn. The
 * constructor fills the frame arguments with the addresses of the world's own members, and tasks
 * work through those. Each frame runs the move passes, empties the draw cache and draws, so the
 * glyph readers see the latest frame only. They filter layer 7 by texture slot, while the text and
 * count queries look at the scheduler's task list instead.
 */
#include "tests/screens/OverlayWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>

#include "core/RunGame.h"
#include "graphics/CTextureBase.h"
#include "tests/support/CharacterDataText.h"

namespace overlaytest {

namespace {

constexpr int32_t RECT_COUNT = 405;
constexpr int32_t RECT_WIDTH = 100;

}  // namespace

// The members' declaration order matters: the directory comes before the score data, so the file
// lands in it, and the graphic exists before the cache that takes its address.
OverlayWorld::OverlayWorld(const std::string& charData) : cache(&graphic), sound(nullptr) {
  EXPECT_TRUE(scoreData.Load("KST2SC.DAT"));
  for (uint16_t slot : {4, 25, 29}) {
    auto* texture = new CTexture(&graphic);
    for (int32_t i = 0; i < RECT_COUNT; ++i) texture->rects.push_back(plat::RECT{i, 0, i + RECT_WIDTH, 10});
    graphic.textureSlots[slot] = boost::shared_ptr<CTextureBase>(texture);
  }
  if (!charData.empty()) q7test::ParseCharacterDataText(charData, data);
  args.controller = &controller;
  args.app = &app;
  args.charData = &data;
  args.drawCache = &cache;
  args.graphic = &graphic;
  args.keyInput = &keyInput;
  args.sound = &sound;
  args.status = &status;
  args.scoreData = &scoreData;
}

void OverlayWorld::Frame(KeyBits keys) {
  // Cleared before the moves, so after the frame the requests are those of this frame alone.
  sound.effectRequests.reset();
  keyInput.keyWord = keys;
  RunMovePasses(args, controller, status, static_cast<uint8_t>(frameNumber & 1));
  cache.Clear();
  RunDrawPass(args, controller);
  ++frameNumber;
}

void OverlayWorld::Frames(int count, KeyBits keys) {
  for (int i = 0; i < count; ++i) Frame(keys);
}

std::vector<Glyph> OverlayWorld::Glyphs(uint16_t slot) const {
  std::vector<Glyph> glyphs;
  for (const DrawCommand& c : cache.layers[7])
    if (c.kind == DRAW_SPRITE && c.sprite.textureSlot == slot)
      glyphs.push_back(Glyph{c.sprite.x, c.sprite.y, c.sprite.rect.left, c.sprite.alpha});
  return glyphs;
}

std::string OverlayWorld::TextAt(float y) const {
  std::vector<Glyph> row;
  // Rows are matched by exact float equality, so y must be the very value used for drawing.
  for (const Glyph& g : Glyphs(4))
    if (g.y == y) row.push_back(g);
  std::stable_sort(row.begin(), row.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
  std::string text;
  // A rectangle's left edge is its index, and the index is the character code plus 2: 67 gives 65,
  // "A".
  for (const Glyph& g : row) text += static_cast<char>(g.rect - 2);
  return text;
}

int OverlayWorld::AlphaAt(float y) const {
  for (const Glyph& g : Glyphs(4))
    if (g.y == y) return g.alpha;
  return -1;
}

std::vector<const WordLine*> OverlayWorld::Texts() const {
  std::vector<const WordLine*> texts;
  for (CTaskControlBase* task : controller.tasks)
    if (auto* word = dynamic_cast<CFloatingWordTask*>(task); word && word->priority == PRI_TEXT && !word->dead)
      texts.push_back(&word->line);
  return texts;
}

size_t OverlayWorld::CountAt(int32_t priority) const {
  return static_cast<size_t>(std::count_if(controller.tasks.begin(), controller.tasks.end(),
                                           [priority](const CTaskControlBase* t) { return t->priority == priority; }));
}

}  // namespace overlaytest
