/*
 * Moves a floating text one step and tells when its life is over.
 */
#include "hud/FloatingText.h"

namespace {

constexpr int32_t FLOATING_TEXT_LIFE = 64;

}  // namespace

bool FloatUpAndFade(float& y, uint32_t& alpha, int32_t& age) {
  y -= 0.5f;
  // Alpha is unsigned: below 4 the subtraction would wrap.
  if (alpha >= 4) alpha -= 4;
  const bool over = age >= FLOATING_TEXT_LIFE;
  ++age;
  return over;
}
