#pragma once
// The simple looks the sample sprites are drawn with.
#include <cstdint>
#include <string>

#include "tools/samplepics/SheetBuilder.h"

// One character of the bitmap font, scaled to fill the cell with a one-pixel margin.
SpriteLook GlyphLook(char c, uint32_t colour);
// A panel: fill, a border and a centred text (the text may be empty).
SpriteLook PanelLook(const std::string& text, uint32_t fill, uint32_t border, uint32_t ink, int maxScale = 4);
// Text alone on a transparent ground.
SpriteLook TextLook(const std::string& text, uint32_t ink, int maxScale = 4);
// A bar that fades from white at the top to light grey, for gauges tinted by the game.
SpriteLook BarLook();
// An empty frame of the given thickness.
SpriteLook FrameLook(uint32_t colour, int thickness);
SpriteLook DiscLook(uint32_t colour, float inner = 0.0f);
SpriteLook GlowLook(uint32_t colour);
SpriteLook ArrowLook(uint32_t colour, bool left = false);
// A ship seen from the side, pointing right (or left); tilt -1 up, 0 level, 1 down.
SpriteLook ShipLook(uint32_t body, uint32_t trim, int tilt, bool left = false);
// A wide picture: a gradient, a frame and a text, for backdrops and portraits.
SpriteLook PictureLook(const std::string& text, uint32_t top, uint32_t bottom, uint32_t ink);
