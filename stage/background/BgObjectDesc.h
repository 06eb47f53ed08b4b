#pragma once
// The fifteen words that describe one background object: the operands of the timeline's
// AddBgObject, or words built in code by the select screens.
#include <bit>
#include <cstdint>

enum class BgObjectKind : int32_t {
  SkyDome = 0,
  LensFlare = 1,
  InfinityLoop = 2,
};

// Words: 0 kind, 1 X-file slot, 2-4 f position, 5-7 f pitch, yaw, roll (1/4096 turn), 8-10 f
// scale, 11 draw layer (low byte), 12 object id, 13 not read, 14 ModelBlend. The object
// operations of CBgTask take the same record: word 0 the id, then their arguments.
struct BgObjectDesc {
  int32_t word[15] = {};

  int32_t I(int n) const { return word[n]; }
  float F(int n) const { return std::bit_cast<float>(word[n]); }
  void SetF(int n, float value) { word[n] = std::bit_cast<int32_t>(value); }
};
static_assert(sizeof(BgObjectDesc) == 60);
