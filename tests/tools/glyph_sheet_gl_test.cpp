// The glyph sheets that samplepics draws, loaded as the game loads them and drawn as the HUD draws
// glyphs: the dots of the built-in font come back from the screen.
#include <cstdlib>
#include <string>

#include "graphics/DrawCommand.h"
#include "tests/graphics/GlDrawFixture.h"
#include "tools/lib/BitmapFont.h"

namespace {

using drawtest::Green;

class GlyphSheetTest : public drawtest::GlDrawTest {
 protected:
  void LoadSheet(int slot, const std::string& name) {
    ASSERT_EQ(std::system((std::string(Q7_TOOLS_DIR) + "/samplepics " + dir.path()).c_str()), 0);
    ASSERT_TRUE(graphic.CreateTextureObject(slot));
    CTextureBase* sheet = graphic.TextureAt(slot);
    ASSERT_TRUE(sheet->Load(name + ".png", "pak"));
    ASSERT_TRUE(sheet->LoadRect(name + ".rct", "pak"));
  }

  // Draws the sprite at four times its size with its top left at (left, top) and compares the dot
  // grid of the character (cells of `dot` sprite pixels after a one-pixel margin) with the font.
  void ExpectGlyph(int slot, uint16_t rect, char c, int dot) {
    const plat::RECT r = graphic.TextureAt(slot)->rects.at(rect);
    const int w = r.right - r.left, h = r.bottom - r.top;
    constexpr int SCALE = 4, LEFT = 200, TOP = 100;
    RenderFrame([&](CDrawCache& cache) {
      SpriteItem item = Item(slot, 7, LEFT + w * SCALE / 2.0f, TOP + h * SCALE / 2.0f, 1);
      item.rectIndex = rect;
      item.scaleX = item.scaleY = SCALE;
      cache.AddSprite(item, DRAW_SPRITE);
    });
    const int ox = (w - dot * GLYPH_COLUMNS) / 2, oy = (h - dot * GLYPH_ROWS) / 2;
    for (int row = 0; row < GLYPH_ROWS; ++row) {
      for (int column = 0; column < GLYPH_COLUMNS; ++column) {
        const int x = LEFT + (ox + column * dot) * SCALE + dot * SCALE / 2;
        const int y = TOP + (oy + row * dot) * SCALE + dot * SCALE / 2;
        EXPECT_EQ(Green(Pixel(x, y)) > 128, GlyphDot(c, column, row))
            << "'" << c << "' rect " << rect << " dot " << column << "," << row;
      }
    }
  }
};

TEST_F(GlyphSheetTest, HudSheetHoldsDigitsLettersAndSignsAtCodePlusTwo) {
  LoadSheet(4, "system00");
  EXPECT_GE(graphic.TextureAt(4)->rects.size(), 405u);
  for (char c : {'0', '7', '9', 'A', 'K', 'Z', '-', ':'}) ExpectGlyph(4, static_cast<uint16_t>(c + 2), c, 2);
  // The rate digits at code + 331.
  ExpectGlyph(4, '3' + 331, '3', 2);
}

TEST_F(GlyphSheetTest, TitleSheetHoldsBothGlyphSets) {
  LoadSheet(29, "title01");
  EXPECT_GE(graphic.TextureAt(29)->rects.size(), 143u);
  ExpectGlyph(29, '5' + 2, '5', 2);
  for (char c : {'0', '@', 'Q'}) ExpectGlyph(29, static_cast<uint16_t>(c + 52), c, 3);
}

}  // namespace
