/*
 * Draws the score as a row of digit sprites and makes a digit hop when its character changes. Move
 * counts frames and slides the row off the lower edge while the ship is low. Draw formats the
 * score, compares it with the digits kept from the last drawing and updates them together with
 * their hops, so the hops advance per drawing and stand still while there is no draw cache.
 */
#include "hud/CPointTask.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/FrameArgs.h"
#include "graphics/CDrawCache.h"
#include "hud/HudSprite.h"
#include "scenes/GameStatus.h"

namespace {

constexpr uint16_t SCORE_LABEL_RECT = 175;

void ResetDigits(PointParams& params) {
  std::memset(params.shownDigits, '0', sizeof(params.shownDigits));
  std::memset(params.digitHop, 0, sizeof(params.digitHop));
}

}  // namespace

void FormatScoreDigits(int64_t score, char (&digits)[SCORE_DIGITS + 1]) {
  char text[32];
  const int length = std::snprintf(text, sizeof(text), "%011" PRId64, score);
  // Copying from the end keeps the low digits: 123456789012 gives twelve characters, and
  // "23456789012" is shown.
  std::memcpy(digits, text + (length - SCORE_DIGITS), SCORE_DIGITS);
  digits[SCORE_DIGITS] = '\0';
}

CPointTask::CPointTask(const PointParams& record) : params(record) { ResetDigits(params); }

void CPointTask::Move(FrameArgs* args) {
  ++params.frameCounter;
  SlideOffBottom(params.y, ShipLow(args), 4.0f, HUD_SCREEN_HEIGHT + params.sizeA + params.sizeB, 2.0f,
                 params.homeY);
}

void CPointTask::Pass2(FrameArgs* args) { FollowParent(args); }

void CPointTask::Draw(FrameArgs* args) {
  if (!args->drawCache) return;
  CDrawCache& cache = *args->drawCache;
  cache.AddSprite(HudSprite(HUD_SYSTEM_SLOT, SCORE_LABEL_RECT, params.x - 36.0f, params.y + 6.0f), DRAW_SPRITE);

  const int64_t score = args->status->score;
  char digits[SCORE_DIGITS + 1];
  FormatScoreDigits(score, digits);
  // Resetting before the comparison makes a score that falls back to zero appear without hops.
  if (score == 0) ResetDigits(params);
  // In three of five frames a hopping digit is drawn raised, in the other two at its base line, so
  // it flickers while it sinks.
  const bool hopFrame = static_cast<uint32_t>(params.frameCounter) % 5 <= 2;
  for (int i = 0; i < SCORE_DIGITS; ++i) {
    if (digits[i] != params.shownDigits[i]) {
      params.shownDigits[i] = digits[i];
      // The hop is not lowered in the same drawing: it starts at the full 22, then loses one per
      // drawing.
      params.digitHop[i] = DIGIT_HOP_START;
    } else if (params.digitHop[i] > 0) {
      --params.digitHop[i];
    }
    const float y = hopFrame ? params.y - static_cast<float>(params.digitHop[i]) : params.y;
    SpriteItem digit = HudSprite(HUD_SYSTEM_SLOT, GlyphRect(digits[i]), params.x + 21.0f * static_cast<float>(i), y);
    digit.blendMode = 6;
    digit.scaleX = digit.scaleY = 0.8f;
    cache.AddSprite(digit, DRAW_SPRITE);
  }
}

PointParams* CPointTask::GetParams() { return &params; }
