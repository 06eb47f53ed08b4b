/*
 * Shows a number that drifts and fades until its task ends. Move hands position, alpha and age to
 * FloatUpAndFade, whose result decides when the task dies; Draw prints the value with the current
 * state.
 */
#include "hud/CFloatingPointTask.h"

#include <cstdio>

#include "core/FrameArgs.h"
#include "hud/FloatingText.h"
#include "hud/HudSprite.h"

CFloatingPointTask::CFloatingPointTask(const FloatingPointParams& record) : params(record) {}

void CFloatingPointTask::Move(FrameArgs*) {
  if (FloatUpAndFade(params.y, params.alpha, params.age)) dead = 1;
}

void CFloatingPointTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CFloatingPointTask::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  char text[16];
  std::snprintf(text, sizeof(text), "%i", params.value);
  SpriteItem digit = HudSprite(HUD_SYSTEM_SLOT, 0, params.x, params.y);
  digit.layer = 3;
  digit.blendMode = 6;
  // Only the low byte of the 32-bit alpha reaches the sprite.
  digit.alpha = static_cast<uint8_t>(params.alpha);
  digit.scaleX = 0.4f;
  digit.scaleY = 0.6f;
  AddGlyphs(args, text, digit, 12.0f);
}

FloatingPointParams* CFloatingPointTask::GetParams() { return &params; }
