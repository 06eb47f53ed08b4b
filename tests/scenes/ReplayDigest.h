#pragma once
// What a frame of a replay shows, one text line per frame, and the golden files under
// tests/scenes/golden that pin those lines across builds. With Q7_UPDATE_GOLDEN=1 in the
// environment the comparison writes the golden file instead (scripts/update-replay-goldens.sh).
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/scenes/SceneWorld.h"

namespace scenetest {

// The play's state and every character's id, type, hit points and position, hashed.
struct FrameDigest {
  int32_t frameCount;
  int16_t scene;
  int64_t score;
  float playerX, playerY;
  int32_t lives, bombs, gemGauge;
  size_t tasks;
  uint64_t characters;

  bool operator==(const FrameDigest&) const = default;
};

FrameDigest Digest(const SceneWorld& world);
void PrintTo(const FrameDigest& digest, std::ostream* out);

// The column names of a digest line, space-separated.
extern const char DIGEST_COLUMNS[];
// frame (the replay's own frame index), then the digest's fields in order; floats as the hex of
// their bits, the hash in hex.
std::string DigestLine(int frame, const FrameDigest& digest);

// Compares a replay's lines with tests/scenes/golden/<name>.txt: a difference fails the test
// naming the first differing frame and field.
void ExpectMatchesGolden(const std::string& name, const std::vector<std::string>& lines);

}  // namespace scenetest
