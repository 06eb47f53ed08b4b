#pragma once
// Sprite records of the HUD: the common defaults, the bitmap-font glyph rule and the slide and
// wrap rules that keep the HUD out of the ship's way.
#include <cstdint>

#include "graphics/SpriteItem.h"

struct FrameArgs;

// The system sheet (glyphs, labels, gauges), the familiar's sheet and the character's second sheet.
constexpr uint16_t HUD_SYSTEM_SLOT = 4;
constexpr uint16_t HUD_FAMILIAR_SLOT = 3;
constexpr uint16_t HUD_CHARACTER_SLOT = 5;
constexpr uint16_t HUD_FONT13_SLOT = 14;

// Height of the screen the lower-edge parts wrap around.
constexpr float HUD_SCREEN_HEIGHT = 480.0f;

// A HUD sprite: layer 7, z 1, scale 1, alpha blending, alpha 255, untinted, at (x, y).
SpriteItem HudSprite(uint16_t textureSlot, uint16_t rectIndex, float x, float y);

// Rectangle of a character of the system sheet's font: its code + 2 (blank 34, digit 0 50).
uint16_t GlyphRect(char c);

// Draws one text of the system sheet's font, one sprite per character, character i at
// (x + pitch * i, y); the other fields come from the template.
void AddGlyphs(FrameArgs* args, const char* text, const SpriteItem& item, float pitch);

// A part that slides off the top (or left) edge: away while the trigger holds until the value is
// at or below the far limit; back by backStep until it reaches or passes home, then exactly home.
void SlideOffTop(float& value, bool away, float awayStep, float farLimit, float backStep, float home);

// A part that slides off the lower edge: away until the far limit, then exactly the limit; back
// up by backStep until it reaches or passes home, then exactly home.
void SlideOffBottom(float& value, bool away, float awayStep, float farLimit, float backStep, float home);

// The y at which a lower-edge part of height h is drawn: y itself until it has slid half its
// height below the screen, from then on at the top edge (y - (480 + h)).
float WrapY(float y, float height);

// The ship is near the lower / upper edge: the strict triggers of the slide rule.
bool ShipLow(FrameArgs* args);
bool ShipHigh(FrameArgs* args);
