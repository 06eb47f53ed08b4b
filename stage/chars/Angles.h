#pragma once

#include <array>
#include <cstdint>

// Angles are counts of 1/4096 of a full turn: 0 along +x, 1024 up the screen (y decreasing),
// 2048 along -x, 3072 down.
inline constexpr int ANGLE_FULL_TURN = 4096;

using StepTable = std::array<float, ANGLE_FULL_TURN>;

// x step of direction i per unit of speed.
extern const StepTable COS_TABLE;
// y step per unit of speed; entry i holds the value of direction i + 1, which demos rely on.
extern const StepTable NEG_SIN_TABLE;

// Float -> int by truncation toward zero. NaN and values outside the int32 range give INT32_MIN,
// as the hardware conversion does. Takes double so that every float converts exactly.
int32_t TruncToInt32(double value);

// Direction (0..4095) pointing from A towards B, given dx = A.x - B.x and dy = A.y - B.y.
// Callers do not pass (0, 0); a NaN operand gives 0.
int AngleFromDelta(float dx, float dy);

// Plus 4096 when below 0, then minus 4096 when 4096 or more, each at most once.
int32_t WrapAngleOnce(int32_t angle);
// Brought into 0..4095 whatever its size.
int32_t NormaliseAngle(int32_t angle);

// The game's generator: state = state * 214013 + 2531011, yields (state >> 16) & 0x7FFF.
// One state per thread, starting at 1.
int Random();
void SeedRandom(uint32_t seed);
