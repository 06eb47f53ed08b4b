#pragma once
// The scramble of pack archives: byte i of a run is XORed with PACK_SCRAMBLE_TABLE[i % 256].
// The reader and every writer of archives share this one table.
#include <array>
#include <cstddef>
#include <cstdint>

extern const std::array<uint8_t, 256> PACK_SCRAMBLE_TABLE;

// Scrambles or unscrambles (the same operation) one run, counted from its first byte.
void PackScramble(uint8_t* bytes, size_t count);
