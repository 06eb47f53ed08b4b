/*
 * Turns directions counted in 1/4096 of a turn into x and y steps, and turns point differences and
 * out-of-range counts back into directions. The two tables are filled once during static
 * initialisation and are only read afterwards. The random generator keeps a separate state per
 * thread, so seeding one thread leaves the sequences of the others alone.
 */
#include "stage/chars/Angles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// The stored step values are the float results rounded to 6 decimal places.
float RoundTo6Places(double value) {
  const float asFloat = static_cast<float>(value);
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(asFloat));
  return std::strtof(text, nullptr);
}

constexpr double kTwoPi = 6.283185307179586476925286766559;

StepTable BuildCosTable() {
  StepTable table{};
  for (int i = 0; i < ANGLE_FULL_TURN; ++i)
    table[i] = RoundTo6Places(std::cos(kTwoPi * i / ANGLE_FULL_TURN));
  return table;
}

StepTable BuildNegSinTable() {
  StepTable table{};
  for (int i = 0; i < ANGLE_FULL_TURN; ++i)
    table[i] = RoundTo6Places(-std::sin(kTwoPi * (i + 1) / ANGLE_FULL_TURN));
  return table;
}

thread_local uint32_t g_randomState = 1;

}  // namespace

// The initialiser of a static object in another source file may run before this one and would then
// read zeros.
const StepTable COS_TABLE = BuildCosTable();
const StepTable NEG_SIN_TABLE = BuildNegSinTable();

int32_t TruncToInt32(double value) {
  // The range test also rejects NaN.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int AngleFromDelta(float dx, float dy) {
  if (std::isnan(dx) || std::isnan(dy)) return 0;
  constexpr double kPi = 3.14159265358979323846264338327950;
  // Every intermediate is a float: atan2 is rounded to float before the subtraction from pi.
  const float direction = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
  // Pi minus the atan2 result runs from 0 to a full turn, and 652 is just above 4096 / (2 * pi).
  // With B straight above A, dx is 0 and dy positive: 1.5708 * 652 = 1024.16, so 1024.
  const float turn = static_cast<float>(kPi - static_cast<double>(direction));
  int angle = TruncToInt32(turn * 652.0f);
  // A full turn comes out as about 4096.6, is cut to 4096 and has to fold to 0.
  if (angle >= ANGLE_FULL_TURN) angle -= ANGLE_FULL_TURN;
  if (angle < 0) angle += ANGLE_FULL_TURN;
  return angle;
}

int32_t WrapAngleOnce(int32_t angle) {
  if (angle < 0) angle += ANGLE_FULL_TURN;
  if (angle >= ANGLE_FULL_TURN) angle -= ANGLE_FULL_TURN;
  return angle;
}

int32_t NormaliseAngle(int32_t angle) {
  // The remainder keeps the sign of the dividend: -5000 leaves -904, which then becomes 3192.
  const int64_t rest = static_cast<int64_t>(angle) % ANGLE_FULL_TURN;
  return static_cast<int32_t>(rest < 0 ? rest + ANGLE_FULL_TURN : rest);
}

int Random() {
  g_randomState = g_randomState * 214013u + 2531011u;
  return static_cast<int>((g_randomState >> 16) & 0x7FFF);
}

void SeedRandom(uint32_t seed) { g_randomState = seed; }
