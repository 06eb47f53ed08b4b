/*
 * Pins the angle and random-number functions to exact results. A full turn has 4096 steps, and the
 * step tables, direction lookup and wrapping share that unit. Floats are compared for equality, so
 * even a change in rounding fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "stage/chars/Angles.h"

namespace {

// Hashes the bytes in memory and not the values, so a single changed bit, even the sign of a zero,
// gives another result.
uint32_t Fnv1a(const StepTable& table) {
  uint32_t hash = 0x811c9dc5u;
  for (float value : table) {
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    for (unsigned char b : bytes) hash = (hash ^ b) * 0x01000193u;
  }
  return hash;
}

TEST(StepTables, PinnedEntries) {
  struct Case {
    int index;
    float cosValue;
    float negSinValue;
  };
  const Case cases[] = {
      {0, 1.0f, -0.001534f},       {1, 0.999999f, -0.003068f}, {100, 0.988258f, -0.154313f},
      {512, 0.707107f, -0.708191f}, {1023, 0.001534f, -1.0f},  {1024, 0.0f, -0.999999f},
      {2048, -1.0f, 0.001534f},     {3000, -0.110222f, 0.994075f}, {4095, 0.999999f, 0.0f},
  };
  // The negated sine runs one step ahead of the cosine: entry i belongs to step i + 1. Entry 0 is
  // therefore -0.001534, and the exact 0 comes at 4095.
  for (const Case& c : cases) {
    EXPECT_EQ(COS_TABLE[c.index], c.cosValue) << c.index;
    EXPECT_EQ(NEG_SIN_TABLE[c.index], c.negSinValue) << c.index;
  }
  // Both tables bit for bit, as demos need them.
  EXPECT_EQ(Fnv1a(COS_TABLE), 0x1b310485u);
  EXPECT_EQ(Fnv1a(NEG_SIN_TABLE), 0xb6224215u);
}

TEST(StepTables, OneFrameAtDirectionZero) {
  float x = 0.0f, y = 0.0f;
  const float speed = 1.0f;
  x += COS_TABLE[0] * speed;
  y += NEG_SIN_TABLE[0] * speed;
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, -0.001534f);
}

TEST(Random, SequenceFromSeedOne) {
  SeedRandom(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(Random(), value);
  // Seeding again restarts the sequence from its first value.
  SeedRandom(1);
  EXPECT_EQ(Random(), 41);
}

TEST(Random, EachThreadStartsAtOne) {
  SeedRandom(12345);
  Random();
  int first = -1;
  // The generator's state is per thread: seed 12345 here doesn't reach the new thread, which gives
  // the first value of seed 1. The join comes before first is read.
  std::thread([&] { first = Random(); }).join();
  EXPECT_EQ(first, 41);
}

TEST(AngleFromDelta, Directions) {
  struct Case {
    float dx, dy;
    int angle;
  };
  const Case cases[] = {
      {1, 0, 2048}, {-1, 0, 0}, {0, 1, 1024}, {0, -1, 3072},
      {-1, -1e-7f, 0},  // just below the +x axis: 0, never 4096
      {3, 4, 1443},     {-5, 2, 248},
      {-469.5f, -318.5f, 3707},  // atan2 rounded to float before pi - atan2; rounding once after gives 3708
  };
  // The result is pi - atan2(dy, dx) in steps, cut to an integer, and so leads back against the
  // delta: {-1, 0} gives 0, a step along +x. A NaN gives 0.
  for (const Case& c : cases) EXPECT_EQ(AngleFromDelta(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
  EXPECT_EQ(AngleFromDelta(std::nanf(""), 1.0f), 0);
  EXPECT_EQ(AngleFromDelta(1.0f, std::nanf("")), 0);
}

TEST(AngleWrap, OnceAndNormalised) {
  struct Case {
    int32_t in, once, normalised;
  };
  const Case cases[] = {
      {0, 0, 0},         {4095, 4095, 4095},  {4096, 0, 0},          {-1, 4095, 4095},
      {-4096, 0, 0},     {8200, 4104, 8},     {-5000, -904, 3192},   {-4097, -1, 4095},
      {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 4096, 0},
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() - 4096, 4095},
  };
  // WrapAngleOnce shifts by one turn at most, so 8200 becomes 4104 and is still out of range;
  // NormaliseAngle goes on to 8.
  for (const Case& c : cases) {
    EXPECT_EQ(WrapAngleOnce(c.in), c.once) << c.in;
    EXPECT_EQ(NormaliseAngle(c.in), c.normalised) << c.in;
  }
}

TEST(TruncToInt32, TowardZeroAndDefinedOutOfRange) {
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    double in;
    int32_t out;
  };
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},
      {-2147483648.0, kMin},
      {-2147483648.9, kMin},
      {2147483648.0, kMin},
      {1e20, kMin},
      {-1e20, kMin},
      {std::numeric_limits<double>::infinity(), kMin},
      {std::nan(""), kMin},
  };
  // The range is judged after the fraction is dropped: 2147483647.9 still fits, 2147483648.0
  // doesn't. Values that don't fit and NaN give the minimum, where a plain cast would be
  // undefined.
  for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.in), c.out) << c.in;
  EXPECT_EQ(TruncToInt32(3.99f), 3);
}

}  // namespace
