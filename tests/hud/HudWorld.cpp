/*
 * Sets up what HUD tasks need to run and steps them through a frame. The constructor points one
 * shared FrameArgs at the world's own members; Move, Pass2 and Draw each set their flags in it,
 * clear the others, which would otherwise persist, and run the controller. Frame calls them in
 * that order.
 */
#include "tests/hud/HudWorld.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include "graphics/CTextureBase.h"
#include "tests/support/CharacterDataText.h"

namespace hudtest {

HudWorld::HudWorld(const std::string& charData) : cache(&graphic) {
  for (uint16_t slot : {3, 4, 5}) {
    auto* texture = new CTexture(&graphic);
    for (int32_t i = 0; i < 405; ++i) texture->rects.push_back(plat::RECT{i, 0, i + RECT_WIDTH, 10});
    graphic.textureSlots[slot] = boost::shared_ptr<CTextureBase>(texture);
  }
  if (!charData.empty()) q7test::ParseCharacterDataText(charData, data);
  status.playerY = 240.0f;  // mid-screen: no part slides
  args.controller = &controller;
  args.app = &app;
  args.charData = &data;
  args.drawCache = &cache;
  args.graphic = &graphic;
  args.status = &status;
}

void HudWorld::Move() {
  args.doMove = 1;
  args.doPass2 = args.doDraw = args.doFinish = 0;
  controller.ExecuteAll(&args);
}

void HudWorld::Pass2() {
  args.doPass2 = 1;
  args.doMove = args.doDraw = args.doFinish = 0;
  controller.ExecuteAll(&args);
}

void HudWorld::Draw() {
  cache.Clear();
  // Finishing runs here too, so a task that died in Move or Pass2 leaves the controller now.
  args.doDraw = args.doFinish = 1;
  args.doMove = args.doPass2 = 0;
  controller.ExecuteAll(&args);
}

void HudWorld::Frame() {
  Move();
  Pass2();
  Draw();
}

std::vector<int32_t> HudWorld::Rects(int layer) const {
  std::vector<int32_t> rects;
  // Text commands are skipped, as they have no rect.
  for (const DrawCommand& c : cache.layers[layer])
    if (c.kind == DRAW_SPRITE || c.kind == DRAW_WAVE_SPRITE) rects.push_back(c.sprite.rect.left);
  return rects;
}

}  // namespace hudtest
