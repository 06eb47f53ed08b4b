// Background objects made from descriptors: their blocks, the object operations, fades, the endless
// scenery's scroll and tiles, and the draw commands of domes, tiles and lens flares.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstring>
#include <vector>

#include "core/Priorities.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "stage/background/CBgSkyDomeTask.h"
#include "stage/background/CInfinityLoopBgTask.h"
#include "stage/background/CLensFlare.h"
#include "tests/stage/TimelineWorld.h"
#include "tests/stage/background_world.h"

namespace {

using plat::D3DXVECTOR3;
using q7test::Arguments;
using q7test::FloatArguments;
using q7test::ObjectDesc;

// Texture slot 7 holds ten rectangles; rectangle i starts at x = i, so a sprite command's
// rect.left is its sprite number.
class BgObjects : public ::testing::Test {
 protected:
  // The cache is built on graphic and the world on the cache, so the three members must stay
  // declared in the order graphic, cache, world. The raw texture passes to the shared_ptr in slot
  // 7, which frees it.
  BgObjects() : cache(&graphic), world(&cache) {
    auto* flare = new CTexture(&graphic);
    for (int32_t i = 0; i < 10; ++i) flare->rects.push_back(plat::RECT{i, 0, i + 64, 64});
    graphic.textureSlots[7] = boost::shared_ptr<CTextureBase>(flare);
  }

  CBgTask& bg() { return *world.bg; }

  // The pointers lead into the cache's own layers, in drawing order. The next DrawPass clears the
  // cache, so fetch them again after each frame.
  std::vector<const DrawCommand*> Commands(int layer, DrawKind kind) const {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : cache.layers[layer])
      if (c.kind == kind) out.push_back(&c);
    return out;
  }

  CGraphic graphic;
  CDrawCache cache;
  q7test::BackgroundWorld world;
};

TEST_F(BgObjects, EachKindBecomesItsObjectBehindTheBackground) {
  BgObjectDesc dome = ObjectDesc(BgObjectKind::SkyDome, 7, D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(4, 5, 6), 2);
  dome.SetF(5, 100.0f);
  dome.SetF(6, 200.0f);
  dome.SetF(7, 300.0f);
  dome.word[11] = 0x103;  // the low byte is the layer
  dome.word[13] = 99;     // not read
  dome.word[14] = 2;
  auto* sky = world.AddAs<CBgSkyDomeTask>(dome);
  auto* loop = world.AddAs<CInfinityLoopBgTask>(ObjectDesc(BgObjectKind::InfinityLoop, 8, D3DXVECTOR3(0, 0, 9)));
  BgObjectDesc flareDesc = ObjectDesc(BgObjectKind::LensFlare, 9, D3DXVECTOR3(10, 20, 30), D3DXVECTOR3(2, 2, 2), 4);
  flareDesc.word[11] = 6;
  flareDesc.word[14] = 1;
  auto* flare = world.AddAs<CLensFlare>(flareDesc);
  // Kind 3 is none of the known kinds: nothing is added to the list, so Add returns null and the
  // count below stays at three.
  EXPECT_EQ(world.Add(ObjectDesc(static_cast<BgObjectKind>(3), 10, D3DXVECTOR3())), nullptr);
  ASSERT_TRUE(sky && loop && flare);

  ASSERT_EQ(bg().objects.size(), 3u);
  // The list keeps a coarser kind than the descriptor: the dome and the endless scenery are both
  // 0, and only the flare is 1.
  const int32_t kinds[] = {0, 0, 1};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bg().objects[i].id, static_cast<int32_t>(7 + i));
    EXPECT_EQ(bg().objects[i].kind, kinds[i]);
  }
  const std::vector<CTaskControlBase*> order(world.controller.tasks.begin(), world.controller.tasks.end());
  // All four tasks share one priority, so they stand in the order they were added, with the
  // background ahead of its objects.
  EXPECT_EQ(order, (std::vector<CTaskControlBase*>{world.bg, sky, loop, flare}));
  for (CTaskControlBase* task : order) EXPECT_EQ(task->priority, PRI_BACKGROUND);
  EXPECT_EQ(sky->parent.Get(), world.bg);
  EXPECT_EQ(flare->parent.Get(), world.bg);

  // This pins the descriptor layout: words 5 to 7 are the angles, 8 to 10 the scale and 2 to 4 the
  // position.
  const SkyDomeParams& s = sky->params;
  EXPECT_EQ((std::vector<float>{s.pitch, s.yaw, s.roll, s.scaleX, s.scaleY, s.scaleZ, s.x, s.y, s.z}),
            (std::vector<float>{100, 200, 300, 4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(s.fade.alpha, 255);
  EXPECT_EQ(s.fade.frames, 0);
  // 0x103 cut to its low byte is 3.
  EXPECT_EQ(s.model.layer, 3);
  EXPECT_EQ(s.model.xfileSlot, 2);
  EXPECT_EQ(s.model.blend, 2);
  EXPECT_EQ(s.model.color, 0u);
  EXPECT_EQ(s.model.scrollU, 0.0f);

  EXPECT_EQ(loop->params.scrollOffset, 0.0f);
  EXPECT_EQ(loop->params.scrollSpeed, 1.0f);
  // With these defaults 24 tiles of length 20 cover 480 units, and the scenery moves on by 1 a
  // frame.
  EXPECT_EQ(loop->params.tileLength, 20.0f);
  EXPECT_EQ(loop->params.tileCount, 24);
  EXPECT_EQ(loop->params.fade.alpha, 255);

  const LensFlareParams& f = flare->params;
  EXPECT_EQ((std::vector<float>{f.lightX, f.lightY, f.lightZ, f.scaleX}), (std::vector<float>{10, 20, 30, 2}));
  // A flare has two separate alphas: its model starts at 254 while its fade alpha starts at 0.
  // Operations on alpha change the second one.
  EXPECT_EQ(f.model.alpha, 254);
  EXPECT_EQ(f.model.layer, 6);
  EXPECT_EQ(f.model.xfileSlot, 4);
  EXPECT_EQ(f.model.blend, 1);
  EXPECT_EQ(f.fade.alpha, 0);
}

// A step that would leave 1 to 255 is refused, not clamped: 250 + 10 stays at 250 and does not
// become 255. In the second row 250 falls to 150 and 50, then stays, because -50 is refused.
TEST_F(BgObjects, FadesStepTheAlphaOnlyWithinOneTo255) {
  const struct {
    int32_t start, step, frames;
    std::vector<int> alphaAfterEachFrame;
  } cases[] = {
      {250, 10, 3, {250, 250, 250}},       // 260 lies outside
      {250, -100, 3, {150, 50, 50}},       // -50 lies outside
      {100, 5, 2, {105, 110, 110, 110}},   // the fade ends after its frames
      {1, 0x1FFFF, 2, {1, 1}},             // the step's low 16 bits: -1, and 0 lies outside
      {100, 0x10005, 1, {105, 105}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // Each row gets a new world, so no fade or alpha carries over. Sharing the cache does no harm,
    // as only move passes run here.
    q7test::BackgroundWorld w(&cache);
    auto* dome = w.AddAs<CBgSkyDomeTask>(ObjectDesc(BgObjectKind::SkyDome, 1, D3DXVECTOR3()));
    auto* flare = w.AddAs<CLensFlare>(ObjectDesc(BgObjectKind::LensFlare, 2, D3DXVECTOR3()));
    for (int32_t id : {1, 2}) {
      // Every start value lies in 1 to 255, since a flare refuses an alpha of 0 and the two kinds
      // would then begin from different values.
      w.bg->SetObjectAlpha(&w.args, Arguments(id, c.start));
      w.bg->StartObjectFade(&w.args, Arguments(id, c.step, c.frames));
    }
    std::vector<int> domeAlpha, flareAlpha;
    for (size_t i = 0; i < c.alphaAfterEachFrame.size(); ++i) {
      w.MovePass();
      domeAlpha.push_back(dome->params.fade.alpha);
      flareAlpha.push_back(flare->params.fade.alpha);
    }
    EXPECT_EQ(domeAlpha, c.alphaAfterEachFrame);
    EXPECT_EQ(flareAlpha, c.alphaAfterEachFrame);
  }
}

TEST_F(BgObjects, OperationsCheckTheirRangesByKind) {
  auto* dome = world.AddAs<CBgSkyDomeTask>(ObjectDesc(BgObjectKind::SkyDome, 1, D3DXVECTOR3()));
  auto* flare = world.AddAs<CLensFlare>(ObjectDesc(BgObjectKind::LensFlare, 2, D3DXVECTOR3()));
  // A flare starts at 0, where a refused 0 would look the same as an accepted one. 77 makes the
  // difference visible.
  flare->params.fade.alpha = 77;
  const struct {
    int32_t alpha;
    int domeAfter, flareAfter;
  } alphas[] = {{300, 255, 77}, {-1, 255, 77}, {0, 0, 77}, {1, 1, 1}, {255, 255, 255}};
  // The rows act on the same two objects in turn, so a refused value shows as the result of the
  // row before. The dome takes 0 to 255, the flare only 1 to 255: the third row sets the dome to 0
  // and leaves the flare at 77.
  for (const auto& a : alphas) {
    SCOPED_TRACE(a.alpha);
    world.bg->SetObjectAlpha(&world.args, Arguments(1, a.alpha));
    world.bg->SetObjectAlpha(&world.args, Arguments(2, a.alpha));
    EXPECT_EQ(dome->params.fade.alpha, a.domeAfter);
    EXPECT_EQ(flare->params.fade.alpha, a.flareAfter);
  }
  // A fade lasts 1 to 255 frames. All three lengths here are refused whole, so the counter is
  // still 0 afterwards.
  for (int32_t frames : {0, 256, -1}) world.bg->StartObjectFade(&world.args, Arguments(1, 5, frames));
  EXPECT_EQ(dome->params.fade.frames, 0);
  world.bg->StartObjectFade(&world.args, Arguments(1, 5, 255));
  EXPECT_EQ(dome->params.fade.frames, 255);

  world.bg->SetObjectAngles(&world.args, FloatArguments(1, 10.0f, 20.0f, 30.0f));
  world.bg->SetObjectAngles(&world.args, FloatArguments(2, 10.0f, 20.0f, 30.0f));  // a flare has none
  EXPECT_EQ((std::vector<float>{dome->params.pitch, dome->params.yaw, dome->params.roll}),
            (std::vector<float>{10, 20, 30}));
  world.bg->SetObjectPair(&world.args, FloatArguments(1, 0.008f, 0.5f));
  world.bg->SetObjectPair(&world.args, FloatArguments(2, -0.25f, 0.125f));
  EXPECT_EQ(dome->params.model.scrollU, 0.008f);
  EXPECT_EQ(dome->params.model.scrollV, 0.5f);
  EXPECT_EQ(flare->params.model.scrollU, -0.25f);
  EXPECT_EQ(flare->params.model.scrollV, 0.125f);
  world.bg->SetObjectPair(&world.args, FloatArguments(3, 1.0f, 1.0f));  // no such id: nothing
}

TEST_F(BgObjects, TheFirstObjectWithAnIdIsTheOneActedOn) {
  auto* first = world.AddAs<CBgSkyDomeTask>(ObjectDesc(BgObjectKind::SkyDome, 5, D3DXVECTOR3()));
  // Adding does not reject an id already in use. Both objects are listed, and a lookup stops at
  // the earlier one.
  auto* second = world.AddAs<CInfinityLoopBgTask>(ObjectDesc(BgObjectKind::InfinityLoop, 5, D3DXVECTOR3()));
  world.bg->SetObjectAlpha(&world.args, Arguments(5, 40));
  world.bg->SetObjectAngles(&world.args, FloatArguments(5, 1.0f, 2.0f, 3.0f));
  EXPECT_EQ(first->params.fade.alpha, 40);
  EXPECT_EQ(first->params.yaw, 2.0f);
  EXPECT_EQ(second->params.fade.alpha, 255);
  EXPECT_EQ(second->params.yaw, 0.0f);

  world.bg->RemoveObject(&world.args, Arguments(5));
  // RemoveObject takes the entry off the list at once but only marks the task dead. That is why
  // first can still be read here; after the Frame below it must not be touched.
  EXPECT_EQ(first->dead, 1);
  EXPECT_EQ(second->dead, 0);
  ASSERT_EQ(world.bg->objects.size(), 1u);
  world.bg->SetObjectAlpha(&world.args, Arguments(5, 60));  // now the second
  EXPECT_EQ(second->params.fade.alpha, 60);
  world.bg->RemoveObject(&world.args, Arguments(6));  // no such id: nothing
  EXPECT_EQ(world.bg->objects.size(), 1u);

  world.Frame();  // the removed object is deleted and draws nothing
  // The background and the second object are left.
  EXPECT_EQ(world.controller.tasks.size(), 2u);
  // Both objects were on layer 0, so a dome that still drew would show up as a 25th model.
  EXPECT_EQ(Commands(0, DRAW_MODEL).size(), 24u);  // the endless scenery's tiles
}

TEST_F(BgObjects, ObjectsEndWithTheirBackground) {
  world.Add(ObjectDesc(BgObjectKind::SkyDome, 1, D3DXVECTOR3()));
  world.Add(ObjectDesc(BgObjectKind::LensFlare, 2, D3DXVECTOR3()));
  world.Frame();
  // Only the background is marked. Its objects have to notice this themselves during the next two
  // passes, before the draw pass comes.
  world.bg->dead = 1;
  world.MovePass();
  world.SecondPass();
  // The tasks are dead but still listed at this point; they leave the controller in the draw pass,
  // whose flags include the finish step. After that world.bg must not be used.
  for (CTaskControlBase* task : world.controller.tasks) EXPECT_EQ(task->dead, 1);
  world.DrawPass();
  EXPECT_TRUE(world.controller.tasks.empty());
  // The earlier Frame filled these layers and DrawPass cleared them, so empty layers mean that
  // nothing dead was drawn again.
  EXPECT_TRUE(cache.layers[0].empty());
  EXPECT_TRUE(cache.layers[7].empty());
}

TEST_F(BgObjects, EndlessSceneryScrollsAndStartsOverAtTheTileLength) {
  auto* loop = world.AddAs<CInfinityLoopBgTask>(ObjectDesc(BgObjectKind::InfinityLoop, 1, D3DXVECTOR3(0, 0, 5)));
  std::vector<float> offsets;
  // At speed 1 the offsets run from 1 to 19. The twentieth step would reach the tile length of 20
  // and gives 0, and the twenty-first gives 1.
  for (int i = 0; i < 21; ++i) {
    world.MovePass();
    offsets.push_back(loop->params.scrollOffset);
  }
  std::vector<float> expected;
  for (int i = 1; i < 20; ++i) expected.push_back(static_cast<float>(i));
  expected.push_back(0.0f);  // 20 is not kept
  expected.push_back(1.0f);
  EXPECT_EQ(offsets, expected);

  // Default: 24 tiles from z - 240 to z + 220, plus the offset (2 after the next move step).
  world.Frame();
  std::vector<float> depths;
  // Matrices are for row vectors, so the translation is in the fourth row and m[3][2] is the
  // depth.
  for (const DrawCommand* c : Commands(0, DRAW_MODEL)) depths.push_back(c->model.world.m[3][2]);
  ASSERT_EQ(depths.size(), 24u);
  // The first tile is number -12: -12 * 20 + 2 + 5 = -233. The last is number 11: 220 + 2 + 5 =
  // 227.
  EXPECT_EQ(depths.front(), -240.0f + 2.0f + 5.0f);
  EXPECT_EQ(depths.back(), 220.0f + 2.0f + 5.0f);

  // An odd count leaves a tile out: 5 draws -2 to 1.
  loop->params.tileCount = 5;
  // Frame includes a move pass. With speed 0 the offset stays at 2, which the expected depths
  // below rely on.
  loop->params.scrollSpeed = 0.0f;
  world.Frame();
  depths.clear();
  for (const DrawCommand* c : Commands(0, DRAW_MODEL)) depths.push_back(c->model.world.m[3][2]);
  // The depths are -33, -13, 7 and 27: half of 5 rounds down to 2, and the upper bound is left
  // out.
  EXPECT_EQ(depths, (std::vector<float>{-40 + 2 + 5, -20 + 2 + 5, 0 + 2 + 5, 20 + 2 + 5}));
}

TEST_F(BgObjects, DomeDrawsScaledTurnedAndPlacedWithTheBackgroundsMatrices) {
  BgObjectDesc desc = ObjectDesc(BgObjectKind::SkyDome, 1, D3DXVECTOR3(1, 2, 30), D3DXVECTOR3(2, 3, 4), 5);
  desc.SetF(6, 1024.0f);  // a quarter turn of yaw
  desc.word[11] = 2;
  auto* dome = world.AddAs<CBgSkyDomeTask>(desc);
  // The alpha has to be set before the frame, because the draw command carries the value of the
  // moment it is made.
  world.bg->SetObjectAlpha(&world.args, Arguments(1, 128));
  world.Frame();
  const std::vector<const DrawCommand*> models = Commands(2, DRAW_MODEL);
  ASSERT_EQ(models.size(), 1u);
  const ModelItem& m = models[0]->model;
  // The bytes must match exactly: the command holds the background's matrices as they are, not
  // ones worked out again.
  EXPECT_EQ(std::memcmp(&m.view, &world.bg->params.view, sizeof(m.view)), 0);
  EXPECT_EQ(std::memcmp(&m.projection, &world.bg->params.projection, sizeof(m.projection)), 0);
  EXPECT_EQ(m.alpha, 128);
  EXPECT_EQ(m.xfileSlot, 5);
  // Row vectors: x scaled by 2 then turned a quarter about y ends on -z, z scaled by 4 on +x.
  EXPECT_NEAR(m.world.m[0][2], -2.0f, 1e-5f);
  // The cosine of a quarter turn in floats is not exactly 0, so the turned cells need a tolerance.
  EXPECT_NEAR(m.world.m[0][0], 0.0f, 1e-5f);
  EXPECT_NEAR(m.world.m[1][1], 3.0f, 1e-5f);
  EXPECT_NEAR(m.world.m[2][0], 4.0f, 1e-5f);
  // The position is applied after scale and turn, so it arrives unchanged and can be compared
  // exactly.
  EXPECT_EQ((std::vector<float>{m.world.m[3][0], m.world.m[3][1], m.world.m[3][2]}), (std::vector<float>{1, 2, 30}));
  // Drawing also writes the fade alpha into the dome's model parameters.
  EXPECT_EQ(dome->params.model.alpha, 128);
}

// A light placed where the fixed camera, looking from the origin along +z, sees (sx, sy).
D3DXVECTOR3 LightAt(const CBgTask& bg, float sx, float sy, float depth) {
  // Turns pixels of a 640 x 480 screen into -1 to 1, with y pointing up. (420, 290) gives 0.3125
  // and about -0.2083.
  const float px = (sx / 320.0f) - 1.0f, py = 1.0f - (sy / 240.0f);
  // Multiplying by the depth undoes the perspective divide, and dividing by the projection's
  // scales undoes the rest. At depth 100 the light above lands at about (10.39, -5.19, 100).
  return D3DXVECTOR3(px * depth / bg.params.projection.m[0][0], py * depth / bg.params.projection.m[1][1], depth);
}

TEST_F(BgObjects, LensFlareSpritesRunFromTheLightThroughTheCentre) {
  // The background's own starting eye is at height 1. LightAt assumes an eye at the origin, so the
  // camera has to be moved first.
  world.Look(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
  world.MovePass();
  const D3DXVECTOR3 light = LightAt(bg(), 420.0f, 290.0f, 100.0f);
  auto* flare = world.AddAs<CLensFlare>(ObjectDesc(BgObjectKind::LensFlare, 1, light, D3DXVECTOR3(3, 3, 3)));
  world.Frame();

  ASSERT_EQ(Commands(0, DRAW_MODEL).size(), 1u);
  EXPECT_EQ(Commands(0, DRAW_MODEL)[0]->model.alpha, 254);
  // The model goes to the descriptor's layer, 0 here, while the sprites go to layer 7.
  const std::vector<const DrawCommand*> sprites = Commands(7, DRAW_SPRITE);
  ASSERT_EQ(sprites.size(), 9u);
  // Each factor places a sprite at the centre plus k times the vector from light to centre.
  // Negative factors lie on the light's side: -0.18 gives (338, 249). Factor 1.00 mirrors the
  // light to (220, 190).
  const float ks[] = {-0.18f, -0.10f, -0.08f, 0.15f, 0.28f, 0.50f, 0.80f, 0.92f, 1.00f};
  const int alphas[] = {99, 186, 89, 186, 165, 150, 126, 120, 220};
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const SpritePayload& p = sprites[i]->sprite;
    // From the light (420, 290) the line runs through the centre: dx = -100, dy = -50.
    EXPECT_NEAR(p.x, -100.0f * ks[i] + 320.0f, 1e-3f);
    EXPECT_NEAR(p.y, -50.0f * ks[i] + 240.0f, 1e-3f);
    // The flare uses sprites 1 to 9 of the texture; rectangle 0 is skipped.
    EXPECT_EQ(p.rect.left, static_cast<int32_t>(i + 1));
    EXPECT_EQ(p.alpha, alphas[i]);
    EXPECT_EQ(p.textureSlot, 7);
    EXPECT_EQ(p.blendMode, 2);
    EXPECT_EQ((std::vector<float>{p.scaleX, p.scaleY, p.scaleZ}), (std::vector<float>{2, 2, 1}));
    EXPECT_EQ(p.color, 0xFFFFFFu);
  }

  // Centred: all nine on top of one another. Off the screen at (700, 100): the model alone.
  flare->params.lightX = flare->params.lightY = 0.0f;
  // A light at x = y = 0 projects to the centre, so the line has no length and every factor gives
  // (320, 240).
  world.Frame();
  for (const DrawCommand* c : Commands(7, DRAW_SPRITE)) {
    EXPECT_NEAR(c->sprite.x, 320.0f, 1e-3f);
    EXPECT_NEAR(c->sprite.y, 240.0f, 1e-3f);
  }
  // Without this count the loop above would also pass on an empty layer.
  EXPECT_EQ(Commands(7, DRAW_SPRITE).size(), 9u);
  const D3DXVECTOR3 off = LightAt(bg(), 700.0f, 100.0f, 100.0f);
  // lightZ is still 100, the depth given to LightAt, so changing x and y is enough to put the
  // light at (700, 100).
  flare->params.lightX = off.x;
  flare->params.lightY = off.y;
  world.Frame();
  EXPECT_EQ(Commands(0, DRAW_MODEL).size(), 1u);
  EXPECT_TRUE(Commands(7, DRAW_SPRITE).empty());
}

TEST_F(BgObjects, LensFlareModelFacesTheCamera) {
  // The camera looks down at a slant with a tilted up vector, so its view turns about more than
  // one axis and a flare that cancelled only the yaw would fail.
  world.Look(D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(30, 0, 40), D3DXVECTOR3(0.2f, 1, 0));
  world.Add(ObjectDesc(BgObjectKind::LensFlare, 1, D3DXVECTOR3(60, 0, 80), D3DXVECTOR3(2, 2, 2)));
  world.Frame();
  ASSERT_EQ(Commands(0, DRAW_MODEL).size(), 1u);
  const plat::D3DMATRIX& w = Commands(0, DRAW_MODEL)[0]->model.world;
  // World then view: the turns cancel and the scale stays.
  plat::D3DXMATRIX both;
  plat::D3DXMatrixMultiply(&both, &w, &world.bg->params.view);
  // Only the 3 x 3 part is compared, since the fourth row holds the light's place in view space.
  // What remains is the scale of 2 on the diagonal.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(both.m[r][c], r == c ? 2.0f : 0.0f, 1e-5f) << r << c;
  EXPECT_EQ((std::vector<float>{w.m[3][0], w.m[3][1], w.m[3][2]}), (std::vector<float>{60, 0, 80}));
}

TEST(BgObjectsTimeline, StageCommandsReachTheObjects) {
  // The operands of AddBgObject follow the descriptor's words: kind, slot, position, angles,
  // scale, then layer, id, a word that is not read, and blend. The first line gives layer 2, id 7
  // and blend 1.
  q7test::TimelineWorld w(
      "0 CreateBackground\n"
      "0 AddBgObject 0 3 0.0 1.0 10.0 0.0 0.0 0.0 1.0 1.0 1.0 2 7 0 1\n"
      "0 AddBgObject 1 4 5.0 6.0 70.0 0.0 0.0 0.0 2.0 2.0 2.0 6 8 0 2\n"
      "0 SetBgObjectAlpha 7 100\n"
      "0 FadeBgObject 7 -10 2\n"
      "0 SetBgObjectAngles 7 1.0 2.0 3.0\n"
      "0 SetBgObjectPair 8 0.25 0.5\n"
      "1 RemoveBgObject 8\n"
      "99999 Halt\n");
  // One pass runs all seven commands of frame 0 in order, so the later ones find the objects that
  // the earlier ones made.
  w.world.MovePass();
  CBgTask* bg = w.stage->Background();
  ASSERT_NE(bg, nullptr);
  ASSERT_EQ(bg->objects.size(), 2u);
  auto* dome = dynamic_cast<CBgSkyDomeTask*>(bg->objects[0].task.Get());
  auto* flare = dynamic_cast<CLensFlare*>(bg->objects[1].task.Get());
  ASSERT_TRUE(dome && flare);
  EXPECT_EQ(dome->params.fade.alpha, 90);  // the fade's first step ran in the same pass
  EXPECT_EQ(dome->params.model.layer, 2);
  EXPECT_EQ(dome->params.model.blend, 1);
  EXPECT_EQ(dome->params.yaw, 2.0f);
  EXPECT_EQ(dome->params.z, 10.0f);
  EXPECT_EQ(flare->params.lightZ, 70.0f);
  EXPECT_EQ(flare->params.model.scrollV, 0.5f);
  w.world.MovePass();
  EXPECT_EQ(dome->params.fade.alpha, 80);
  // The flare can still be read because only a move pass has run; a dead task is freed no sooner
  // than the finish step.
  EXPECT_EQ(flare->dead, 1);
  EXPECT_EQ(bg->objects.size(), 1u);
}

}  // namespace
