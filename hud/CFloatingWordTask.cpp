#include "hud/CFloatingWordTask.h"

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"

CFloatingWordTask::CFloatingWordTask(const WordLine& record) : line(record) {}

void CFloatingWordTask::Move(FrameArgs*) { ++line.frameCounter; }

void CFloatingWordTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CFloatingWordTask::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  SpriteItem glyph = HudSprite(line.textureSlot, 0, line.x, line.y);
  glyph.scaleX = line.scaleX;
  glyph.scaleY = line.scaleY;
  glyph.layer = line.layer;
  glyph.blendMode = line.blendMode;
  glyph.alpha = line.alpha;
  glyph.color = line.color;
  // A text without its NUL ends with the record.
  for (int i = 0; i < WORD_LINE_TEXT_SIZE && line.text[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(line.text[i]);
    if (c == ' ') continue;
    glyph.x = line.x + static_cast<float>(line.pitch) * static_cast<float>(i);
    // Taken modulo 65536; a rect past the slot's list is dropped by the draw cache.
    glyph.rectIndex = static_cast<uint16_t>(line.glyphBase + (c - '0'));
    args->drawCache->AddSprite(glyph, DRAW_SPRITE);
  }
}

WordLine* CFloatingWordTask::GetParams() { return &line; }
