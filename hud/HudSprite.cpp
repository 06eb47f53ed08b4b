/*
 * Gives the HUD parts their sprite records, their text drawing and the rules that move them away
 * from the ship. ShipLow and ShipHigh read the player's height from the status; a part passes the
 * answer to a slide function, which changes the part's own coordinate by at most one step per
 * call.
 */
#include "hud/HudSprite.h"

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "scenes/GameStatus.h"

namespace {

constexpr float SHIP_LOW_TRIGGER = 420.0f;
constexpr float SHIP_HIGH_TRIGGER = 64.0f;

}  // namespace

SpriteItem HudSprite(uint16_t textureSlot, uint16_t rectIndex, float x, float y) {
  SpriteItem item{};
  item.layer = 7;
  item.x = x;
  item.y = y;
  item.z = 1.0f;
  item.textureSlot = textureSlot;
  item.scaleX = item.scaleY = item.scaleZ = 1.0f;
  item.rectIndex = rectIndex;
  item.blendMode = 1;
  item.alpha = 255;
  item.color = 0xFFFFFF;
  return item;
}

// Going through unsigned char keeps codes above 127 from turning negative where char is signed.
uint16_t GlyphRect(char c) { return static_cast<uint16_t>(static_cast<unsigned char>(c) + 2); }

void AddGlyphs(FrameArgs* args, const char* text, const SpriteItem& item, float pitch) {
  SpriteItem glyph = item;
  for (int i = 0; text[i] != '\0'; ++i) {
    glyph.x = item.x + pitch * static_cast<float>(i);
    glyph.rectIndex = GlyphRect(text[i]);
    args->drawCache->AddSprite(glyph, DRAW_SPRITE);
  }
}

void SlideOffTop(float& value, bool away, float awayStep, float farLimit, float backStep, float home) {
  if (away) {
    // The value may end past the limit: with limit -32 and step 5.5, -31 becomes -36.5 and stays
    // there.
    if (value > farLimit) value -= awayStep;
  } else if (value < home) {
    value += backStep;
  } else {
    value = home;
  }
}

void SlideOffBottom(float& value, bool away, float awayStep, float farLimit, float backStep, float home) {
  if (away) {
    if (value < farLimit)
      value += awayStep;
    else
      value = farLimit;
  } else if (value > home) {
    // A step may pass home; the next call corrects it: with home 470 and step 2, 471 becomes 469,
    // then 470.
    value -= backStep;
  } else {
    value = home;
  }
}

float WrapY(float y, float height) {
  // With height 24, 491 is returned as it is, while 492 becomes 492 - 504 = -12.
  if (y < HUD_SCREEN_HEIGHT + height / 2.0f) return y;
  return y - (HUD_SCREEN_HEIGHT + height);
}

bool ShipLow(FrameArgs* args) { return args->status->playerY > SHIP_LOW_TRIGGER; }

bool ShipHigh(FrameArgs* args) { return args->status->playerY < SHIP_HIGH_TRIGGER; }
