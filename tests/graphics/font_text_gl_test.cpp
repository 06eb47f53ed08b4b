// Text commands drawn on the OpenGL device: where the glyphs land, their colour and opacity,
// clipping to the box, word breaks and the 95-byte bound of the text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/CFontTexture.h"
#include "tests/graphics/GlDrawFixture.h"

namespace {

using drawtest::Blue;
using drawtest::Green;
using drawtest::Red;

// A full-width square: one solid glyph a character.
constexpr const char* SQUARE = "■";

class FontTextGlTest : public drawtest::GlDrawTest {
 protected:
  void SetUp() override {
    GlDrawTest::SetUp();
    ASSERT_TRUE(graphic.CreateTextureObject(TEX_FONT13));
    ASSERT_TRUE(graphic.CreateTextureObject(TEX_FONT19));
  }

  static TextItem Text(float x, float y, int32_t width, int32_t height, const char* text, uint8_t alpha = 255,
                       uint32_t color = 0xFFFFFF, uint16_t slot = TEX_FONT13) {
    TextItem item{};
    item.layer = 1;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.blendMode = 1;
    item.alpha = alpha;
    item.color = color;
    item.fontSlot = slot;
    std::strncpy(item.text, text, sizeof(item.text) - 1);
    return item;
  }

  void Draw(const TextItem& item) {
    RenderFrame([&](CDrawCache& draw) { draw.AddText(item, DRAW_TEXT); });
  }

  // The bounding box of the pixels that are not black, and their count.
  struct Ink {
    int left = 640, top = 480, right = -1, bottom = -1, count = 0;
    uint32_t brightest = 0;
  };
  Ink InkOnScreen() {
    const std::vector<uint32_t> shown = Pixels(plat::RECT{0, 0, 640, 480});
    Ink ink;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t c = shown[static_cast<size_t>(y * 640 + x)] & 0xFFFFFF;
        if (c == 0) continue;
        ++ink.count;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
        if (Red(c) + Green(c) + Blue(c) > Red(ink.brightest) + Green(ink.brightest) + Blue(ink.brightest))
          ink.brightest = c;
      }
    return ink;
  }
};

TEST_F(FontTextGlTest, GlyphsLandInTheBoxAroundTheItem) {
  // Box 192 x 16 at (320, 100): from (224, 92) to (416, 108); the text starts at its top-left.
  Draw(Text(320.0f, 100.0f, 192, 16, "ＡＢ"));
  const Ink ink = InkOnScreen();
  ASSERT_GT(ink.count, 20);
  EXPECT_GE(ink.left, 224);
  EXPECT_LT(ink.left, 224 + 8);
  EXPECT_GE(ink.top, 92);
  EXPECT_LT(ink.top, 92 + 8);
  EXPECT_LE(ink.right, 224 + 2 * 17);  // two full-width characters of the 17-pixel font
  EXPECT_LE(ink.bottom, 108);
  // Odd width at a half-pixel centre: left = trunc(320.5 - 95) = 225.
  Draw(Text(320.5f, 100.0f, 191, 16, SQUARE));
  const Ink odd = InkOnScreen();
  ASSERT_GT(odd.count, 0);
  EXPECT_GE(odd.left, 225);
  EXPECT_LT(odd.left, 225 + 4);
}

TEST_F(FontTextGlTest, ColourAndOpacityOfTheText) {
  const struct {
    uint8_t alpha;
    uint32_t color;
    uint32_t expected;  // the colour of a fully covered pixel
  } cases[] = {{255, 0xFFFFFF, 0xFFFFFF}, {255, 0xFF0000, 0xFF0000}, {255, 0x00FF80, 0x00FF80}, {128, 0xFFFFFF, 0x808080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    Draw(Text(320.0f, 100.0f, 192, 32, SQUARE, c.alpha, c.color));
    EXPECT_THAT(InkOnScreen().brightest, drawtest::RgbNear(c.expected, 2));
  }
  // Alpha 0 draws nothing, whatever the colour.
  Draw(Text(320.0f, 100.0f, 192, 32, SQUARE, 0, 0xFFFFFF));
  EXPECT_EQ(InkOnScreen().count, 0);
}

TEST_F(FontTextGlTest, TextIsClippedToTheBox) {
  Draw(Text(320.0f, 100.0f, 192, 32, SQUARE));
  const Ink whole = InkOnScreen();
  // A box 6 pixels high and 5 wide cuts the square at its bottom and right edges.
  Draw(Text(320.0f, 100.0f, 5, 6, SQUARE));
  const Ink cut = InkOnScreen();
  ASSERT_GT(cut.count, 0);
  EXPECT_LT(cut.count, whole.count);
  EXPECT_LE(cut.bottom, 100 - 3 + 6);
  EXPECT_LE(cut.right, 320 - 2 + 5);
}

TEST_F(FontTextGlTest, LongTextBreaksBetweenWordsAndBetweenDoubleByteCharacters) {
  Draw(Text(320.0f, 240.0f, 600, 200, "AAAA BBBB"));
  const Ink oneLine = InkOnScreen();
  // Too narrow for both words: the second starts a line of its own, at the left edge.
  Draw(Text(320.0f, 240.0f, 50, 200, "AAAA BBBB"));
  const Ink twoLines = InkOnScreen();
  EXPECT_GT(twoLines.bottom - twoLines.top, oneLine.bottom - oneLine.top + 8);
  EXPECT_LT(twoLines.right - twoLines.left, oneLine.right - oneLine.left);
  // Four squares in a box three wide: three on the first line, one below.
  Draw(Text(320.0f, 240.0f, 3 * 17, 200, "■■■■"));
  const Ink squares = InkOnScreen();
  EXPECT_LE(squares.right - squares.left, 3 * 17);
  EXPECT_GT(squares.bottom - squares.top, 17);
}

TEST_F(FontTextGlTest, TextIsReadUpToItsNinetyFifthByte) {
  Draw(Text(320.0f, 240.0f, 640, 480, SQUARE));
  const int one = InkOnScreen().count;
  ASSERT_GT(one, 0);
  // 96 bytes of squares and no terminating NUL: the 48th square is cut and draws nothing, and no
  // byte past the text is read.
  TextItem item = Text(320.0f, 240.0f, 10 * 17, 480, "");
  for (size_t i = 0; i < sizeof(item.text); i += 2) std::memcpy(item.text + i, SQUARE, 2);
  Draw(item);
  EXPECT_EQ(InkOnScreen().count, 47 * one);
}

TEST_F(FontTextGlTest, BothFontsDrawAndSurviveALostDevice) {
  Draw(Text(320.0f, 240.0f, 300, 100, SQUARE, 255, 0xFFFFFF, TEX_FONT13));
  const Ink small = InkOnScreen();
  Draw(Text(320.0f, 240.0f, 300, 100, SQUARE, 255, 0xFFFFFF, TEX_FONT19));
  const Ink large = InkOnScreen();
  EXPECT_GT(large.count, small.count);
  graphic.OnLostDevice();
  graphic.OnResetDevice();
  Draw(Text(320.0f, 240.0f, 300, 100, SQUARE, 255, 0xFFFFFF, TEX_FONT19));
  EXPECT_EQ(InkOnScreen().count, large.count);
  // A slot that holds no font draws nothing.
  InstallSolid(5, 4, 4, 0xFFFFFFFF);
  Draw(Text(320.0f, 240.0f, 300, 100, SQUARE, 255, 0xFFFFFF, 5));
  EXPECT_EQ(InkOnScreen().count, 0);
}

}  // namespace
