// What the Add operations of the draw cache store, and what they refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <boost/make_shared.hpp>

#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "tests/graphics/DrawTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Drives the Add operations of the cache directly and reads the command lists it keeps per layer;
// the graphic object is never created on a device here. Item builds an input with easily
// recognised values, the fixture puts a texture with two rectangles in the slot those inputs name,
// and the tests check which values a stored command took over, changed or left at zero. A refused
// Add leaves the lists as they were. Refusals differ in the log: an empty texture slot writes a
// line, a bad layer or rectangle number does not.
constexpr int SLOT = 5;

class DrawCacheTest : public ::testing::Test {
 protected:
  DrawCacheTest() : cache(&graphic) {
    // Rectangle 0 is 100 by 16; rectangle 1 is 32 by 16 and starts away from the origin, so mixing
    // up the two shows in left and bottom.
    graphic.textureSlots[SLOT] = boost::make_shared<drawtest::SizedTexture>(
        &graphic, 256, 256, std::vector<plat::RECT>{{0, 0, 100, 16}, {10, 20, 42, 36}});
  }

  // The offset pair turns (100, 100) into (110, 96) where it is applied; a coordinate still at 100
  // shows that it was not.
  static SpriteItem Item(uint8_t layer, uint16_t rectIndex = 0) {
    SpriteItem item{};
    item.layer = layer;
    item.x = 100.0f;
    item.y = 100.0f;
    item.textureSlot = SLOT;
    item.scaleX = item.scaleY = item.scaleZ = 1.0f;
    item.rectIndex = rectIndex;
    item.blendMode = 6;
    item.alpha = 200;
    item.color = 0x123456;
    item.offsetX = 10.0f;
    item.offsetY = -4.0f;
    item.wavePhase = 77;
    // Trail point i is (i, -i), so swapped axes or a shifted index give a wrong number.
    for (int i = 0; i < TRAIL_POINTS; ++i) {
      item.trailX[i] = static_cast<float>(i);
      item.trailY[i] = static_cast<float>(-i);
    }
    return item;
  }

  // Sums over every layer, so an item filed under an unexpected layer is counted too.
  size_t Stored() const {
    size_t n = 0;
    for (const auto& layer : cache.layers) n += layer.size();
    return n;
  }

  // Declared first so that the directory outlives the other two; cache comes last because it is
  // built from the address of graphic.
  q7test::ScopedTempDir dir;
  CGraphic graphic;
  CDrawCache cache;
};

TEST_F(DrawCacheTest, SpriteCarriesItsRectangleAndOffsetCentre) {
  cache.AddSprite(Item(3, 1), DRAW_SPRITE);
  ASSERT_EQ(cache.layers[3].size(), 1u);
  const DrawCommand& c = cache.layers[3][0];
  EXPECT_EQ(c.kind, DRAW_SPRITE);
  EXPECT_FLOAT_EQ(c.sprite.x, 110.0f);
  EXPECT_FLOAT_EQ(c.sprite.y, 96.0f);
  EXPECT_EQ(c.sprite.rect.left, 10);
  EXPECT_EQ(c.sprite.rect.bottom, 36);
  EXPECT_EQ(c.sprite.blendMode, 6);
  EXPECT_EQ(c.sprite.alpha, 200);
  EXPECT_EQ(c.sprite.color, 0x123456u);
  // A plain sprite carries neither trail nor phase.
  EXPECT_FLOAT_EQ(c.sprite.trailX[5], 0.0f);
  EXPECT_EQ(c.sprite.wavePhase, 0);
}

TEST_F(DrawCacheTest, StripsCarryTheTrail) {
  for (DrawKind kind : {DRAW_LASER_STRIP, DRAW_BEAM_STRIP}) cache.AddSprite(Item(2), kind);
  ASSERT_EQ(cache.layers[2].size(), 2u);
  for (const DrawCommand& c : cache.layers[2]) {
    EXPECT_FLOAT_EQ(c.sprite.trailX[23], 23.0f);
    EXPECT_FLOAT_EQ(c.sprite.trailY[23], -23.0f);
  }
}

// The removed width is halved in whole numbers: at 0.333 x becomes 67, where a fractional half
// would give 66.5. Ratio 0 still stores a command, with a rectangle of no width.
TEST_F(DrawCacheTest, PartKeepsTheLeftOfTheRectangle) {
  struct Case {
    float ratio;
    int32_t right;
    float x;
  };
  // (0, 0, 100, 16): half keeps 50 and moves left by 25; 0.333 keeps 33 and moves 67 / 2 = 33.
  for (const Case& t : {Case{1.0f, 100, 100.0f}, Case{0.5f, 50, 75.0f}, Case{0.333f, 33, 67.0f},
                        Case{0.0f, 0, 50.0f}}) {
    SCOPED_TRACE(t.ratio);
    // Without this, index 0 would go on showing the command of the first case.
    cache.Clear();
    cache.AddSpritePart(Item(4), DRAW_WAVE_SPRITE, t.ratio);
    ASSERT_EQ(cache.layers[4].size(), 1u);
    const DrawCommand& c = cache.layers[4][0];
    EXPECT_EQ(c.kind, DRAW_WAVE_SPRITE);
    EXPECT_EQ(c.sprite.rect.left, 0);
    EXPECT_EQ(c.sprite.rect.right, t.right);
    EXPECT_EQ(c.sprite.rect.bottom, 16);
    EXPECT_FLOAT_EQ(c.sprite.x, t.x);  // the offset pair is not added
    EXPECT_FLOAT_EQ(c.sprite.y, 100.0f);
    EXPECT_EQ(c.sprite.wavePhase, 77);
  }
}

TEST_F(DrawCacheTest, OutlineTakesTheGivenRectangle) {
  cache.AddRectOutline(Item(6), plat::RECT{-8, -8, 8, 8}, DRAW_RECT_OUTLINE);
  ASSERT_EQ(cache.layers[6].size(), 1u);
  const DrawCommand& c = cache.layers[6][0];
  EXPECT_EQ(c.kind, DRAW_RECT_OUTLINE);
  EXPECT_FLOAT_EQ(c.outline.x, 110.0f);
  EXPECT_FLOAT_EQ(c.outline.y, 96.0f);
  EXPECT_EQ(c.outline.rect.left, -8);
  EXPECT_EQ(c.outline.rect.right, 8);
  EXPECT_EQ(c.outline.color, 0x123456u);
}

TEST_F(DrawCacheTest, TextAndModelAreCopiedWhole) {
  TextItem text{};
  text.layer = 7;
  text.width = 192;
  text.fontSlot = TEX_FONT19;
  std::memset(text.text, 'x', sizeof(text.text));
  // The comparison below covers the whole array, so a copy that left out the tail would fail.
  text.text[95] = 0;
  cache.AddText(text, DRAW_TEXT);
  ModelItem model{};
  model.layer = 0;
  model.xfileSlot = 6;
  model.world.m[3][2] = 5.0f;
  cache.AddModel(model, DRAW_MODEL);
  ASSERT_EQ(cache.layers[7].size(), 1u);
  ASSERT_EQ(cache.layers[0].size(), 1u);
  EXPECT_EQ(std::memcmp(cache.layers[7][0].text.text, text.text, sizeof(text.text)), 0);
  EXPECT_EQ(cache.layers[7][0].text.width, 192);
  EXPECT_EQ(cache.layers[0][0].model.xfileSlot, 6);
  EXPECT_FLOAT_EQ(cache.layers[0][0].model.world.m[3][2], 5.0f);
}

TEST_F(DrawCacheTest, LayersKeepInsertionOrder) {
  // Alpha serves as a tag: 1 and 2 share layer 3 in the order added, and 3 lands alone in layer 2.
  SpriteItem a = Item(3), b = Item(3, 1), c = Item(2);
  a.alpha = 1;
  b.alpha = 2;
  c.alpha = 3;
  cache.AddSprite(a, DRAW_SPRITE);
  cache.AddSprite(b, DRAW_SPRITE);
  cache.AddSprite(c, DRAW_SPRITE);
  ASSERT_EQ(cache.layers[3].size(), 2u);
  EXPECT_EQ(cache.layers[3][0].sprite.alpha, 1);
  EXPECT_EQ(cache.layers[3][1].sprite.alpha, 2);
  EXPECT_EQ(cache.layers[2][0].sprite.alpha, 3);
}

TEST_F(DrawCacheTest, ItemsThatCannotBeDrawnAreNotStored) {
  // Layers 8 and up are dropped silently.
  for (uint8_t layer : {8, 255}) {
    cache.AddSprite(Item(layer), DRAW_SPRITE);
    cache.AddSpritePart(Item(layer), DRAW_SPRITE, 1.0f);
    cache.AddRectOutline(Item(layer), plat::RECT{0, 0, 4, 4}, DRAW_RECT_OUTLINE);
    TextItem text{};
    text.layer = layer;
    cache.AddText(text, DRAW_TEXT);
    ModelItem model{};
    model.layer = layer;
    cache.AddModel(model, DRAW_MODEL);
  }
  // A sprite number past the list has no rectangle.
  cache.AddSprite(Item(1, 2), DRAW_SPRITE);
  // Rectangles 0 and 1 exist, so 2 is the first number out of range and 60000 lies far beyond it.
  cache.AddSpritePart(Item(1, 60000), DRAW_SPRITE, 0.5f);
  EXPECT_EQ(Stored(), 0u);
  // The log must still be empty here, because the exact comparison further down takes the file
  // from its start.
  EXPECT_EQ(q7test::ReadFile("KST2.LOG"), "");

  // An empty slot logs once per Add.
  SpriteItem empty = Item(1);
  empty.textureSlot = 9;
  cache.AddSprite(empty, DRAW_SPRITE);
  cache.AddSpritePart(empty, DRAW_WAVE_SPRITE, 1.0f);
  EXPECT_EQ(Stored(), 0u);
  EXPECT_EQ(q7test::ReadFile("KST2.LOG"),
            "テクスチャオブジェクト9のゲットに失敗しました\r\n"
            "テクスチャオブジェクト9のゲットに失敗しました\r\n");
}

TEST_F(DrawCacheTest, ClearEmptiesAndFreesEveryLayer) {
  for (uint8_t layer = 0; layer < DRAW_LAYER_COUNT; ++layer) cache.AddSprite(Item(layer), DRAW_SPRITE);
  EXPECT_EQ(Stored(), 8u);
  cache.Clear();
  for (const auto& layer : cache.layers) {
    EXPECT_TRUE(layer.empty());
    // This asks for more than a vector's own clear, which drops the elements but keeps their
    // storage.
    EXPECT_EQ(layer.capacity(), 0u);
  }
}

}  // namespace
