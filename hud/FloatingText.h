#pragma once
// The motion the floating score and combo rate share.
#include <cstdint>

// Rises 0.5 pixels and fades 4 alpha per move; true when the age has reached its end (the 65th
// move). The age counts the moves.
bool FloatUpAndFade(float& y, uint32_t& alpha, int32_t& age);
