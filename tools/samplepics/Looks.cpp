/*
 * Each function returns a closure that paints one sprite into the cell x, y, w, h of a canvas.
 * Nothing is drawn until the closure is called, and it holds copies of its parameters, so it can
 * outlive the caller's arguments and be used for cells of different sizes.
 */
#include "tools/samplepics/Looks.h"

#include "tools/lib/BitmapFont.h"

SpriteLook GlyphLook(char c, uint32_t colour) {
  return [c, colour](Canvas& canvas, int x, int y, int w, int h) {
    // Whole pixels per dot, with at least one pixel left free on each side; a cell too small for
    // that gets size 0.
    const int sx = (w - 2) / GLYPH_COLUMNS, sy = (h - 2) / GLYPH_ROWS;
    const int ox = x + (w - sx * GLYPH_COLUMNS) / 2, oy = y + (h - sy * GLYPH_ROWS) / 2;
    for (int row = 0; row < GLYPH_ROWS; ++row)
      for (int column = 0; column < GLYPH_COLUMNS; ++column)
        if (GlyphDot(c, column, row)) canvas.Fill(ox + column * sx, oy + row * sy, sx, sy, colour);
  };
}

SpriteLook PanelLook(const std::string& text, uint32_t fill, uint32_t border, uint32_t ink, int maxScale) {
  return [=](Canvas& canvas, int x, int y, int w, int h) {
    canvas.Fill(x, y, w, h, fill);
    // Drawn over the fill; a cell 16 high gets a 1 pixel border, one 48 high gets 2.
    canvas.Frame(x, y, w, h, h >= 24 ? 2 : 1, border);
    if (!text.empty()) canvas.TextCentred(x, y, w, h, text, ink, maxScale);
  };
}

SpriteLook TextLook(const std::string& text, uint32_t ink, int maxScale) {
  return [=](Canvas& canvas, int x, int y, int w, int h) { canvas.TextCentred(x, y, w, h, text, ink, maxScale); };
}

SpriteLook BarLook() {
  return [](Canvas& canvas, int x, int y, int w, int h) { canvas.Gradient(x, y, w, h, 0xFFFFFFFFu, 0xFFA0A0A0u); };
}

SpriteLook FrameLook(uint32_t colour, int thickness) {
  return [=](Canvas& canvas, int x, int y, int w, int h) { canvas.Frame(x, y, w, h, thickness, colour); };
}

SpriteLook DiscLook(uint32_t colour, float inner) {
  return [=](Canvas& canvas, int x, int y, int w, int h) { canvas.Ellipse(x, y, w, h, colour, inner); };
}

SpriteLook GlowLook(uint32_t colour) {
  return [=](Canvas& canvas, int x, int y, int w, int h) { canvas.Glow(x, y, w, h, colour); };
}

SpriteLook ArrowLook(uint32_t colour, bool left) {
  return [=](Canvas& canvas, int x, int y, int w, int h) { canvas.Arrow(x, y, w, h, colour, left); };
}

SpriteLook ShipLook(uint32_t body, uint32_t trim, int tilt, bool left) {
  return [=](Canvas& canvas, int x, int y, int w, int h) {
    // Hull: an arrow over the middle half; wings above and below, shifted by the tilt.
    Canvas ship(w, h);
    // Drawn on a canvas of its own, facing one way only, so that the copy below can mirror it.
    ship.Arrow(0, h / 4, w, h / 2, body);
    const int wing = h / 4;
    // With h = 32, wing is 8: tilt 1 moves this wing from y 4 to 8 and the other from 24 to 28.
    ship.Fill(w / 8, wing / 2 + tilt * wing / 2, w / 2, wing / 2, trim);
    ship.Fill(w / 8, h - wing + tilt * wing / 2, w / 2, wing / 2, trim);
    ship.Ellipse(w / 2, h / 2 - h / 8, w / 4, h / 4, 0xFFE0F0FFu);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        if (uint32_t p = ship.At(left ? w - 1 - i : i, j)) canvas.Set(x + i, y + j, p);
  };
}

SpriteLook PictureLook(const std::string& text, uint32_t top, uint32_t bottom, uint32_t ink) {
  return [=](Canvas& canvas, int x, int y, int w, int h) {
    canvas.Gradient(x, y, w, h, top, bottom);
    canvas.Frame(x, y, w, h, 3, 0xFFFFFFFFu);
    // The inset of 4 keeps the text clear of the 3 pixel frame.
    canvas.TextCentred(x + 4, y + 4, w - 8, h - 8, text, ink, 8);
  };
}
